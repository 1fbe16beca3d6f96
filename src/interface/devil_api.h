#pragma once
// DevIL's functions as the interface calls them, looked up in DevIL's
// libraries the first time an image needs them: a run that reads only
// anymaps never loads DevIL and the libraries it pulls in.
#include <IL/il.h>
#include <IL/ilu.h>

#include <string>

struct DevilFunctions {
    decltype(&::ilActiveImage) ilActiveImage;
    decltype(&::ilBindImage) ilBindImage;
    decltype(&::ilConvertImage) ilConvertImage;
    decltype(&::ilDeleteImages) ilDeleteImages;
    decltype(&::ilDetermineType) ilDetermineType;
    decltype(&::ilEnable) ilEnable;
    decltype(&::ilGenImages) ilGenImages;
    decltype(&::ilGetData) ilGetData;
    decltype(&::ilGetError) ilGetError;
    decltype(&::ilGetInteger) ilGetInteger;
    decltype(&::ilInit) ilInit;
    decltype(&::ilLoad) ilLoad;
    decltype(&::ilLoadImage) ilLoadImage;
    decltype(&::ilLoadL) ilLoadL;
    decltype(&::ilOriginFunc) ilOriginFunc;
    decltype(&::ilRegisterOrigin) ilRegisterOrigin;
    decltype(&::ilSave) ilSave;
    decltype(&::ilTexImage) ilTexImage;
    decltype(&::iluCrop) iluCrop;
    decltype(&::iluErrorString) iluErrorString;
    decltype(&::iluInit) iluInit;
};

// Loads DevIL once for the process; false (and why) when its libraries or a
// function cannot be found.
bool devil_loaded(std::string* why = nullptr);

// DevIL's functions; call only after devil_loaded() said true.
const DevilFunctions& devil();
