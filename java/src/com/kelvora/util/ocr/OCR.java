package com.kelvora.util.ocr;

import java.awt.image.RenderedImage;

/**
 * Reads the printed text and bar codes of an image with the inkread library
 * (libinkread.so, found on java.library.path).
 */
public final class OCR {
    static {
        System.loadLibrary("inkread");
    }

    private OCR() {}

    /**
     * Recognises the text of the image. The text is the engine's own: one line
     * per text line, each ending in "\r\n"; each bar code between
     * "[BARCODESTART" and "[BARCODEEND"; "#&*!@" for a character that could
     * not be read. A failure gives a text that begins with "#ERROR: ": the
     * image could not be written for the engine (see {@link a}), the helper
     * class {@link a} is missing, or the engine could not read the page.
     * Calls from several threads may run at once.
     *
     * @param image the page
     * @param reserved not used
     */
    public static native String performOCR(RenderedImage image, String reserved);
}
