#pragma once

// What assistive technologies (screen readers, switch access) are told about the drawing
// area, the same in every window. UTF-16, as both toolkits' accessibility takes its text.
namespace core::accessibletext {

inline constexpr char16_t mapname[] = u"Cloud picture";
inline constexpr char16_t mapdescription[] =
    u"A click here, or this picture's action, paints a new random cloud.";
inline constexpr char16_t paintaction[] = u"Paint a new picture";
inline constexpr char16_t paintdescription[] =
    u"Paints a new random cloud over the whole picture, as a click does.";

}  // namespace core::accessibletext
