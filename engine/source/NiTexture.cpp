#include "NiTexture.h"

NiImplementRTTI(NiTexture, NiObjectNET);

NiTexture::~NiTexture() = default;
