package com.kelvora.util.ocr;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.Color;
import java.awt.Font;
import java.awt.FontFormatException;
import java.awt.Graphics2D;
import java.awt.Rectangle;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.awt.image.ColorModel;
import java.awt.image.Raster;
import java.awt.image.RenderedImage;
import java.awt.image.SampleModel;
import java.awt.image.WritableRaster;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import java.util.Vector;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/** performOCR on images drawn with Java2D, headless. */
class OCRTest {
    private static final String DIGITS = "0123456789";
    private static final String BAR_CODE = "INK-2024";

    // Code 128 symbol values 0 .. 106 as module widths (bar, space, ...); 106 is the stop.
    private static final String[] CODE128 = (
        "212222 222122 222221 121223 121322 131222 122213 122312 132212 221213 221312 231212 112232 122132 "
        + "122231 113222 123122 123221 223211 221132 221231 213212 223112 312131 311222 321122 321221 312212 "
        + "322112 322211 212123 212321 232121 111323 131123 131321 112313 132113 132311 211313 231113 231311 "
        + "112133 112331 132131 113123 113321 133121 313121 211331 231131 213113 213311 213131 311123 311321 "
        + "331121 312113 312311 332111 314111 221411 431111 111224 111422 121124 121421 141122 141221 112214 "
        + "112412 122114 122411 142112 142211 241211 221114 413111 241112 134111 111242 121142 121241 114212 "
        + "124112 124211 411212 421112 421211 212141 214121 412121 111143 111341 131141 114113 114311 411113 "
        + "411311 113141 114131 311141 411131 211412 211214 211232 2331112").split(" ");
    private static final int START_B = 104, STOP = 106;

    /** The module widths of a Code 128 symbol in code set B, check symbol included. */
    static String code128B(String text) {
        StringBuilder widths = new StringBuilder(CODE128[START_B]);
        int check = START_B;
        for (int i = 0; i < text.length(); ++i) {
            int value = text.charAt(i) - 32;
            widths.append(CODE128[value]);
            check += (i + 1) * value;
        }
        return widths.append(CODE128[check % 103]).append(CODE128[STOP]).toString();
    }

    static Font font(float size) {
        try {
            // Liberation Sans: the engine's rule for 1 does not take DejaVu Sans's flat flag.
            return Font.createFont(Font.TRUETYPE_FONT,
                new File("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf")).deriveFont(size);
        } catch (IOException | FontFormatException e) {
            return new Font(Font.SANS_SERIF, Font.PLAIN, (int) size);
        }
    }

    /** A line of digits and, below it, a Code 128 bar code, black on white, of the given type. */
    static BufferedImage page(int type) {
        BufferedImage image = new BufferedImage(520, 230, type);
        Graphics2D g = image.createGraphics();
        if (type != BufferedImage.TYPE_INT_ARGB) {
            g.setColor(Color.WHITE);
            g.fillRect(0, 0, image.getWidth(), image.getHeight());
        }
        g.setColor(Color.BLACK);
        g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
        g.setFont(font(40f));
        g.drawString(DIGITS, 30, 70);
        final int module = 3, left = 40, top = 110, height = 80;
        int x = left;
        String widths = code128B(BAR_CODE);
        for (int i = 0; i < widths.length(); ++i) {
            int w = (widths.charAt(i) - '0') * module;
            if (i % 2 == 0) g.fillRect(x, top, w, height);
            x += w;
        }
        g.dispose();
        return image;
    }

    /** The same image behind the RenderedImage interface only. */
    static RenderedImage notBuffered(BufferedImage b) {
        return new RenderedImage() {
            public Vector<RenderedImage> getSources() { return null; }
            public Object getProperty(String name) { return b.getProperty(name); }
            public String[] getPropertyNames() { return b.getPropertyNames(); }
            public ColorModel getColorModel() { return b.getColorModel(); }
            public SampleModel getSampleModel() { return b.getSampleModel(); }
            public int getWidth() { return b.getWidth(); }
            public int getHeight() { return b.getHeight(); }
            public int getMinX() { return b.getMinX(); }
            public int getMinY() { return b.getMinY(); }
            public int getNumXTiles() { return b.getNumXTiles(); }
            public int getNumYTiles() { return b.getNumYTiles(); }
            public int getMinTileX() { return b.getMinTileX(); }
            public int getMinTileY() { return b.getMinTileY(); }
            public int getTileWidth() { return b.getTileWidth(); }
            public int getTileHeight() { return b.getTileHeight(); }
            public int getTileGridXOffset() { return b.getTileGridXOffset(); }
            public int getTileGridYOffset() { return b.getTileGridYOffset(); }
            public Raster getTile(int x, int y) { return b.getTile(x, y); }
            public Raster getData() { return b.getData(); }
            public Raster getData(Rectangle r) { return b.getData(r); }
            public WritableRaster copyData(WritableRaster r) { return b.copyData(r); }
        };
    }

    /** The files in the folder the native method makes its page files in (TMPDIR, else the system's). */
    static Set<String> temporaryFiles() {
        String temp = System.getenv("TMPDIR");
        String[] names = new File(temp != null && !temp.isEmpty() ? temp : System.getProperty("java.io.tmpdir")).list();
        return names == null ? new TreeSet<>() : new TreeSet<>(Arrays.asList(names));
    }

    private Set<String> before;

    @BeforeEach
    void lookAtTheTemporaryFolder() {
        before = temporaryFiles();
    }

    @AfterEach
    void noPageFileIsLeftBehind() {
        Set<String> added = temporaryFiles();
        added.removeAll(before);
        added.removeIf(name -> !name.startsWith("inkread-"));
        assertEquals(new TreeSet<String>(), added);
    }

    @Test
    void readsDigitsAndABarCode() {
        String text = OCR.performOCR(page(BufferedImage.TYPE_BYTE_GRAY), null);
        assertTrue(text.endsWith("\r\n"), text);
        List<String> lines = Arrays.asList(text.split("\r\n"));
        assertTrue(lines.contains(DIGITS), text);
        assertTrue(text.contains("[BARCODESTART" + BAR_CODE + "[BARCODEEND"), text);
    }

    @Test
    void everyKindOfImageReadsAlike() {
        String grey = OCR.performOCR(page(BufferedImage.TYPE_BYTE_GRAY), null);
        assertFalse(grey.startsWith("#ERROR: "), grey);
        assertEquals(grey, OCR.performOCR(page(BufferedImage.TYPE_INT_RGB), null));
        assertEquals(grey, OCR.performOCR(page(BufferedImage.TYPE_3BYTE_BGR), null));
        // Transparent parts are white.
        assertEquals(grey, OCR.performOCR(page(BufferedImage.TYPE_INT_ARGB), null));
        assertEquals(grey, OCR.performOCR(notBuffered(page(BufferedImage.TYPE_BYTE_GRAY)), null));
    }

    @Test
    void aFailedWriteGivesAnErrorTextAndTheMachineGoesOn() {
        assertEquals("#ERROR: Failed to write the image", OCR.performOCR(null, null));
        // An error thrown inside the helper is printed, cleared and reported.
        BufferedImage failing = new BufferedImage(40, 30, BufferedImage.TYPE_INT_RGB) {
            @Override
            public int[] getRGB(int x, int y, int w, int h, int[] out, int offset, int scan) {
                throw new AssertionError("the image cannot be read");
            }
        };
        assertEquals("#ERROR: Failed to write the image", OCR.performOCR(failing, null));
        String text = OCR.performOCR(page(BufferedImage.TYPE_BYTE_GRAY), null);
        assertTrue(text.contains("[BARCODESTART"), text);
    }

    @Test
    void theHelperWritesAnymaps() throws IOException {
        Path file = Files.createTempFile("java-anymap", ".pnm");
        try {
            BufferedImage grey = new BufferedImage(3, 2, BufferedImage.TYPE_BYTE_GRAY);
            grey.getRaster().setSamples(0, 0, 3, 2, 0, new int[] {0, 17, 128, 200, 254, 255});
            assertTrue(a.a(grey, file.toString()));
            assertArrayEquals(bytes("P5\n3 2\n255\n", 0, 17, 128, 200, 254, 255), Files.readAllBytes(file));

            BufferedImage colour = new BufferedImage(3, 1, BufferedImage.TYPE_INT_ARGB);
            colour.setRGB(0, 0, 0xFFFF0000);  // opaque red
            colour.setRGB(1, 0, 0x00000000);  // transparent: white
            colour.setRGB(2, 0, 0x80000000);  // half transparent black: grey
            assertTrue(a.a(notBuffered(colour), file.toString()));
            assertArrayEquals(bytes("P6\n3 1\n255\n", 255, 0, 0, 255, 255, 255, 127, 127, 127),
                Files.readAllBytes(file));

            assertFalse(a.a(grey, file.getParent().resolve("no-such-folder/page.pnm").toString()));
            assertFalse(a.a(null, file.toString()));
            assertFalse(a.a(grey, null));
        } finally {
            Files.deleteIfExists(file);
        }
    }

    static byte[] bytes(String header, int... values) {
        byte[] head = header.getBytes(StandardCharsets.US_ASCII);
        byte[] all = Arrays.copyOf(head, head.length + values.length);
        for (int i = 0; i < values.length; ++i) all[head.length + i] = (byte) values[i];
        return all;
    }
}
