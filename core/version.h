/*
 * Compile-time strings for version, names and organization, each one shared definition across the
 * program.
 */
#pragma once

namespace tarnwell {

inline constexpr char kVersion[] = "1.2.0.0";
inline constexpr char kProductName[] = "Tarnwell Converter";
inline constexpr char kApplicationTitle[] = "Quenlow Converter";
inline constexpr char kOrganization[] = "Vellicor";

}  // namespace tarnwell
