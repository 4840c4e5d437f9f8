#include "library/ui/frmSearchArr.h"
