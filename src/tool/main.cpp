#include <cstdio>

int main(int, char**)
{
    std::fprintf(stderr, "kelvora-tool: no command\n");
    return 1;
}
