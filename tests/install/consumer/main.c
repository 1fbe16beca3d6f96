/* A program of the library's users: reads an image named on the command line
 * and prints its text, or prints the engine's answer to --help. */
#include <stdio.h>
#include <stdlib.h>

#include <inkread.h>

int main(int argc, char** argv) {
    char* text = argc > 1 ? OCR(argv[1], -1) : NULL;
    if (text == NULL) return 2;
    fputs(text, stdout);
    free(text);
    return 0;
}
