// The Java native entry: com.kelvora.util.ocr.OCR.performOCR(image, reserved).
// The Java helper com.kelvora.util.ocr.a writes the image as an anymap into a
// page file of this call's own, and the engine reads that file. The engine's
// text reaches Java unchanged: bar-code markers, "#&*!@" and "\r\n" kept.
// Built when the JNI headers were found (INKREAD_JNI).
#if defined(INKREAD_JNI)

#include <jni.h>

#include <string>
#include <vector>

#include "interface/interface.h"

namespace {

constexpr const char* helper_class = "com/kelvora/util/ocr/a";
constexpr const char* helper_method = "a";
constexpr const char* helper_signature = "(Ljava/awt/image/RenderedImage;Ljava/lang/String;)Z";

// A pending Java exception is printed by the virtual machine and cleared; true if there was one.
bool describe_and_clear(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

// The engine's text is ISO 8859-1: each byte is the character of that code,
// which NewStringUTF (modified UTF-8) would not read correctly above 127.
jstring java_text(JNIEnv* env, const std::string& text) {
    std::vector<jchar> chars(text.size() + 1, 0);
    for (size_t i = 0; i < text.size(); ++i) chars[i] = static_cast<unsigned char>(text[i]);
    return env->NewString(chars.data(), static_cast<jsize>(text.size()));
}

std::string recognise_java_image(JNIEnv* env, jobject image) {
    TempFile page;
    if (page.name.empty()) return "#ERROR: Failed to create a temporary file";
    jstring name = env->NewStringUTF(page.name.c_str());
    if (name == nullptr) {
        describe_and_clear(env);
        return "#ERROR: Out of memory";
    }
    jclass helper = env->FindClass(helper_class);
    jmethodID write = helper != nullptr ? env->GetStaticMethodID(helper, helper_method, helper_signature) : nullptr;
    describe_and_clear(env);
    // Without the helper there is no page to read: say so at once.
    if (helper == nullptr || write == nullptr) return "#ERROR: The image writer com.kelvora.util.ocr.a is missing";
    const jboolean written = env->CallStaticBooleanMethod(helper, write, image, name);
    const bool thrown = describe_and_clear(env);
    env->DeleteLocalRef(helper);
    env->DeleteLocalRef(name);
    if (thrown || !written) return "#ERROR: Failed to write the image";
    return engine_text(page.name, library_options()).text;
}

}  // namespace

extern "C" JNIEXPORT jstring JNICALL Java_com_kelvora_util_ocr_OCR_performOCR(JNIEnv* env, jclass, jobject image,
                                                                              jobject) {
    std::string text;
    try {
        text = recognise_java_image(env, image);
    } catch (...) {
        text = "#ERROR: Out of memory";
    }
    return java_text(env, text);
}

#endif
