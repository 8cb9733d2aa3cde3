/*
 * Prints one fixed line and returns 0, ignoring its arguments.
 */
#include <cstdio>

int main(int, char**) {
    std::printf("tevra\n");
    return 0;
}
