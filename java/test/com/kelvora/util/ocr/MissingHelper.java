package com.kelvora.util.ocr;

import java.awt.image.BufferedImage;

/**
 * Run with OCR on the class path but without its helper class a: performOCR
 * says that the helper is missing and the virtual machine goes on. Exits with
 * status 1 when it does not.
 */
public final class MissingHelper {
    public static void main(String[] args) {
        String want = "#ERROR: The image writer com.kelvora.util.ocr.a is missing";
        String text = OCR.performOCR(new BufferedImage(20, 10, BufferedImage.TYPE_BYTE_GRAY), null);
        String again = OCR.performOCR(new BufferedImage(20, 10, BufferedImage.TYPE_BYTE_GRAY), null);
        if (!want.equals(text) || !want.equals(again)) {
            System.err.println("expected \"" + want + "\", got \"" + text + "\" and \"" + again + "\"");
            System.exit(1);
        }
        System.out.println("ok: " + text);
    }
}
