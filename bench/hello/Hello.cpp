// The least a program linked as the host is does: start, print, exit.
#include <cstdio>

int main() {
    std::puts("hello");
    return 0;
}
