/* inkread: optical character recognition of printed text and 1-D bar codes.
 *
 * Every text returned by these functions is a new block of the C heap that the
 * caller owns and releases with free(). No function ends the calling process.
 */
#ifndef INKREAD_H
#define INKREAD_H

#if defined(INKREAD_BUILDING)
#define INKREAD_API __attribute__((visibility("default")))
#else
#define INKREAD_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Image files: file is the name of an image in any format DevIL reads (PNG,
 * JPEG, TIFF, GIF, BMP, PCX, PNM, ...); type is -1 to let the format be
 * recognised, or a DevIL image type (IL_PNG, ...). A file of several images
 * (pages) is read page by page and the page texts are joined by a line
 * "* * *" ("\r\n* * *\r\n"). Lines end in "\r\n"; text is ISO 8859-1; a
 * character that could not be read is a blank.
 *
 * OCR returns the text with each bar code between "[" and "]", or on failure
 * a text that begins with "#ERROR: " (or DevIL's own error text). */
INKREAD_API char* OCR(const char* file, int type);

/* Only the bar codes of the image, each followed by "\r\n"; the empty text
 * when there are none or the image could not be read. */
INKREAD_API char* OCRBarCodes(const char* file, int type);

/* As OCR and OCRBarCodes for the rectangle of width x height pixels whose top
 * left corner is (startX, startY) on the first image of the file. A rectangle
 * that does not lie on the image gives "#ERROR: Invalid startX" (startY,
 * width, height) from OCRpart. */
INKREAD_API char* OCRpart(const char* file, int type, int startX, int startY, int width, int height);
INKREAD_API char* OCRpartBarCodes(const char* file, int type, int startX, int startY, int width, int height);

/* Outcome of engine_run. */
enum {
    INKREAD_OK = 0,      /* the page was read; *text is its recognised text */
    INKREAD_FAILED = 1,  /* the run failed; *text is a one-line reason */
    INKREAD_STOPPED = 2  /* the options asked for no run (fewer than 2 arguments, -h, --help); *text is NULL */
};

/* Runs the engine on one page with a command-line style option vector
 * (argv[0] is ignored). Returns one of the values above; *text receives a new
 * heap text or NULL as described there. The files that -o (the "<br />" lines
 * of -f HTML and XML), -e and -x (progress) name are the call's own, opened
 * and closed by it; "-x -" sends progress to the -o file, or nowhere. No call
 * writes to or changes the process's standard streams, and no call depends on
 * an earlier one. */
INKREAD_API int engine_run(int argc, char** argv, char** text);

/* As engine_run, but always returns a heap text: the recognised text (one line
 * per text line, each ending in "\r\n"), the empty text when the options asked
 * for no run, or "#ERROR: " followed by the reason when the run failed. */
INKREAD_API char* engine_main(int argc, char** argv);

#ifdef __cplusplus
}
#endif

#endif /* INKREAD_H */
