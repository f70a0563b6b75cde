// The demo grows with the library; for now it only proves the build links.
#include <cstdio>

int main()
{
    std::puts("ZiVuri demo: nothing to show yet");
    return 0;
}
