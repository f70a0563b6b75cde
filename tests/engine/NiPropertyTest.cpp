/*
 * Tests render properties: alpha flag fields packed into one flag word and the defaults of the
 * z-buffer, material, vertex color and texturing properties. It also covers texture reference
 * counting, the per-type property state, and saving, loading and cloning a set of attached
 * properties. The property state is filled from an object's property list and keeps one property
 * per type, with a later one replacing the earlier. The stream test uses SaveAndLoad from the test
 * support code to write one stream and read it into another.
 */
#include "NiAVObject.h"
#include "NiPropertyState.h"
#include "NiStream.h"
#include "support/StreamBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// An empty subclass gives the tests a texture object to attach.
class TestTexture : public NiTexture
{
};

TEST(NiPropertyTest, AlphaFlagsHoldBlendAndTestFieldsApart)
{
    NiAlphaPropertyPtr spAlpha = new NiAlphaProperty;
    EXPECT_EQ(spAlpha->GetFlags(), 0x00EC);
    EXPECT_FALSE(spAlpha->GetAlphaBlending());
    EXPECT_EQ(spAlpha->GetSrcBlendMode(), NiAlphaProperty::ALPHA_SRCALPHA);
    EXPECT_EQ(spAlpha->GetDestBlendMode(), NiAlphaProperty::ALPHA_INVSRCALPHA);

    // Blending through raw masks reads back as the named fields.
    spAlpha->SetFlags(0xFFFF);
    // SetBit(true, mask) sets the mask's bits and SetBit(false, mask) clears them, so the named
    // getters below pin which bits each field reads.
    spAlpha->SetBit(true, 1);
    spAlpha->SetBit(false, 0x0312);
    spAlpha->SetBit(true, 0x00EC);
    EXPECT_TRUE(spAlpha->GetAlphaBlending());
    EXPECT_EQ(spAlpha->GetSrcBlendMode(), 6);
    EXPECT_EQ(spAlpha->GetDestBlendMode(), 7);
    EXPECT_FALSE(spAlpha->GetAlphaTesting());

    // Starting from zero makes the whole flag word depend only on the two fields set next.
    spAlpha->SetFlags(0);
    spAlpha->SetTestMode(NiAlphaProperty::TEST_NEVER);
    spAlpha->SetDestBlendMode(NiAlphaProperty::ALPHA_SRCALPHASAT);
    // The expected word is built from shifted field values, so moving either field to other bits
    // fails here.
    EXPECT_EQ(spAlpha->GetFlags(), (7 << 10) | (10 << 5));
    // The source mode was not set after clearing, so this pins what the cleared field reads as.
    EXPECT_EQ(spAlpha->GetSrcBlendMode(), NiAlphaProperty::ALPHA_ONE);
}

TEST(NiPropertyTest, DefaultsOfTheOtherProperties)
{
    NiZBufferPropertyPtr spZBuffer = new NiZBufferProperty;
    EXPECT_EQ(spZBuffer->GetFlags(), 3);
    spZBuffer->SetZBufferTest(false);
    // Default flags 3 drop to 2 when the test is turned off, so the test is the bit of value 1.
    EXPECT_EQ(spZBuffer->GetFlags(), 2);

    NiMaterialPropertyPtr spMaterial = new NiMaterialProperty;
    EXPECT_EQ(spMaterial->GetDiffuseColor(), NiColor(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(spMaterial->GetSpecularColor(), NiColor::BLACK);
    EXPECT_EQ(spMaterial->GetAlpha(), 1.0f);

    NiVertexColorPropertyPtr spVertexColor = new NiVertexColorProperty;
    EXPECT_EQ(spVertexColor->GetSourceMode(), NiVertexColorProperty::SOURCE_IGNORE);
    EXPECT_EQ(spVertexColor->GetLightingMode(), NiVertexColorProperty::LIGHTING_E_A_D);

    NiTexturingPropertyPtr spTexturing = new NiTexturingProperty;
    EXPECT_EQ(spTexturing->GetBaseTexture(), nullptr);
    EXPECT_EQ(spTexturing->GetBaseClampMode(), NiTexturingProperty::WRAP_S_WRAP_T);
    EXPECT_EQ(spTexturing->GetBaseFilterMode(), NiTexturingProperty::FILTER_BILERP);
}

TEST(NiPropertyTest, TexturingPropertyHoldsItsBaseTexture)
{
    NiTexturePtr spTexture = new TestTexture;
    NiTexturingPropertyPtr spTexturing = new NiTexturingProperty;
    spTexturing->SetBaseTexture(spTexture);
    // The texturing property holds a reference to the texture; releasing the property drops the
    // count back to 1.
    EXPECT_EQ(spTexture->GetRefCount(), 2u);
    spTexturing = nullptr;
    EXPECT_EQ(spTexture->GetRefCount(), 1u);
}

TEST(NiPropertyTest, PropertyStateKeepsOnePropertyPerTypeLastOneWins)
{
    NiAVObjectPtr spObject = new NiAVObject;
    NiMaterialPropertyPtr spFirst = new NiMaterialProperty;
    NiMaterialPropertyPtr spSecond = new NiMaterialProperty;
    NiAlphaPropertyPtr spAlpha = new NiAlphaProperty;
    spObject->AttachProperty(spAlpha);
    spObject->AttachProperty(spFirst);

    NiPropertyStatePtr spState = new NiPropertyState;
    spState->SetProperties(spObject->GetPropertyList());
    EXPECT_EQ(spState->GetAlpha(), spAlpha);
    EXPECT_EQ(spState->GetMaterial(), spFirst);
    // Only alpha and one material were attached, so the texturing slot stays empty.
    EXPECT_EQ(spState->GetTexturing(), nullptr);
    // A second material replaces the first in the single material slot.
    spState->SetProperty(spSecond);
    EXPECT_EQ(spState->GetProperty(NiProperty::MATERIAL), spSecond);
    // MAX_TYPES is past the last slot and yields null.
    EXPECT_EQ(spState->GetProperty(NiProperty::MAX_TYPES), nullptr);
    spState->Reset();
    EXPECT_EQ(spState->GetAlpha(), nullptr);
}

TEST(NiPropertyTest, PropertiesSurviveSaveLoadAndClone)
{
    NiAVObjectPtr spObject = new NiAVObject;
    NiAlphaPropertyPtr spAlpha = new NiAlphaProperty;
    spAlpha->SetAlphaBlending(true);
    spAlpha->SetTestRef(128);
    NiMaterialPropertyPtr spMaterial = new NiMaterialProperty;
    spMaterial->SetEmittance(NiColor(1.0f, 0.0f, 0.0f));
    spMaterial->SetAlpha(0.5f);
    NiVertexColorPropertyPtr spVertexColor = new NiVertexColorProperty;
    spVertexColor->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    NiZBufferPropertyPtr spZBuffer = new NiZBufferProperty;
    spZBuffer->SetFlags(2);
    NiTexturingPropertyPtr spTexturing = new NiTexturingProperty;
    spTexturing->SetBaseFilterMode(NiTexturingProperty::FILTER_TRILERP);
    spTexturing->SetBaseClampMode(NiTexturingProperty::CLAMP_S_CLAMP_T);
    for (NiProperty* pkProperty :
         {static_cast<NiProperty*>(spAlpha), static_cast<NiProperty*>(spMaterial),
          static_cast<NiProperty*>(spVertexColor), static_cast<NiProperty*>(spZBuffer),
          static_cast<NiProperty*>(spTexturing)})
        spObject->AttachProperty(pkProperty);

    NiStream kSave;
    kSave.InsertObject(spObject);
    NiStream kLoad;
    ASSERT_TRUE(SaveAndLoad(kSave, kLoad));
    NiAVObject* pkLoaded = NiDynamicCast(NiAVObject, kLoad.GetObjectAt(0));
    ASSERT_NE(pkLoaded, nullptr);
    // Equality reaches the attached properties: after the material alpha changes on the original,
    // the loaded object no longer compares equal.
    EXPECT_TRUE(spObject->IsEqual(pkLoaded));
    auto* pkMaterial = NiDynamicCast(NiMaterialProperty, pkLoaded->GetProperty(NiProperty::MATERIAL));
    ASSERT_NE(pkMaterial, nullptr);
    EXPECT_EQ(pkMaterial->GetEmittance(), NiColor(1.0f, 0.0f, 0.0f));

    spMaterial->SetAlpha(0.25f);
    EXPECT_FALSE(spObject->IsEqual(pkLoaded));

    NiObjectPtr spClone = spTexturing->Clone();
    EXPECT_TRUE(spTexturing->IsEqual(spClone));
    // Properties of different classes do not compare equal.
    EXPECT_FALSE(spAlpha->IsEqual(spZBuffer));
}
} // namespace
