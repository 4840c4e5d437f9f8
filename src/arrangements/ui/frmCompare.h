// The comparison of two arrangements: the parameters whose shown values differ, and with
// "show all" the identical ones as well. A new window for every Compare command.
#pragma once

#include <string>
#include <vector>

#include "uikit/ChildWindow.h"
#include "arrangements/Compare.h"

class QCheckBox;
class QLabel;
class QListWidget;

namespace kelvora {

class frmCompare : public ChildWindow {
    Q_OBJECT
public:
    // One side: what the header line shows ("i5ArrA 11 Open Rock") and the record.
    struct Side {
        std::string title;
        EditRecord edit;
    };
    static frmCompare* open(MdiHost& main, const Side& first, const Side& second);

    frmCompare(MdiHost& main, const Side& first, const Side& second);

    // The Edit items follow the arrangement windows, not this list.
    QListWidget* list1() const override { return nullptr; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* List1 = nullptr;
    QCheckBox* Check1 = nullptr; // "show all"

private:
    void fillList();
    // Widens the frame to show the longest line without sideways scrolling.
    void fitLongestLine();

    std::vector<ParamComparison> all_;
    std::vector<std::string> lines_; // all_ in aligned columns
};

} // namespace kelvora
