package com.kelvora.util.ocr;

import java.awt.image.BufferedImage;
import java.awt.image.ColorModel;
import java.awt.image.Raster;
import java.awt.image.RenderedImage;
import java.awt.image.WritableRaster;
import java.io.BufferedOutputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;

/**
 * Writes an image for the engine as a binary anymap: P5 from the samples of an
 * 8-bit grey image, P6 from the sRGB colours of any other, transparent parts
 * shown on white. The standard image writers do not write anymaps.
 */
public final class a {
    private a() {}

    /** Writes the image to the file; false when it could not be written. */
    public static boolean a(RenderedImage image, String file) {
        if (image == null || file == null) return false;
        try {
            BufferedImage page = asBuffered(image);
            try (OutputStream out = new BufferedOutputStream(new FileOutputStream(file))) {
                if (page.getType() == BufferedImage.TYPE_BYTE_GRAY) {
                    writeGrey(page, out);
                } else {
                    writeColour(page, out);
                }
            }
            return true;
        } catch (IOException | RuntimeException e) {
            return false;
        }
    }

    private static BufferedImage asBuffered(RenderedImage image) {
        if (image instanceof BufferedImage) return (BufferedImage) image;
        ColorModel model = image.getColorModel();
        WritableRaster raster = model.createCompatibleWritableRaster(image.getWidth(), image.getHeight());
        // copyData fills the part of the image that the raster covers: place it over the image.
        image.copyData(raster.createWritableTranslatedChild(image.getMinX(), image.getMinY()));
        return new BufferedImage(model, raster, model.isAlphaPremultiplied(), null);
    }

    private static void writeHeader(OutputStream out, String magic, int width, int height) throws IOException {
        out.write((magic + "\n" + width + " " + height + "\n255\n").getBytes(StandardCharsets.US_ASCII));
    }

    // The samples as they are: getRGB would pass them through a colour conversion.
    private static void writeGrey(BufferedImage page, OutputStream out) throws IOException {
        int width = page.getWidth(), height = page.getHeight();
        writeHeader(out, "P5", width, height);
        Raster raster = page.getRaster();
        int[] samples = new int[width];
        byte[] row = new byte[width];
        for (int y = 0; y < height; ++y) {
            raster.getSamples(raster.getMinX(), raster.getMinY() + y, width, 1, 0, samples);
            for (int x = 0; x < width; ++x) row[x] = (byte) samples[x];
            out.write(row);
        }
    }

    private static void writeColour(BufferedImage page, OutputStream out) throws IOException {
        int width = page.getWidth(), height = page.getHeight();
        writeHeader(out, "P6", width, height);
        int[] argb = new int[width];
        byte[] row = new byte[3 * width];
        for (int y = 0; y < height; ++y) {
            page.getRGB(0, y, width, 1, argb, 0, width);
            for (int x = 0; x < width; ++x) {
                int alpha = argb[x] >>> 24;
                for (int c = 0; c < 3; ++c) {
                    int value = (argb[x] >> (16 - 8 * c)) & 0xFF;
                    row[3 * x + c] = (byte) ((value * alpha + 255 * (255 - alpha) + 127) / 255);
                }
            }
            out.write(row);
        }
    }
}
