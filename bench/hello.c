/* The start-up peer: the least a C program does to write one line and end. */
#include <stdio.h>

int main(void) {
    puts("Hello, world");
    return 0;
}
