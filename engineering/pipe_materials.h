#pragma once
// Pipe materials: wall roughness, the Hazen-Williams and Manning coefficients, the wall's elastic
// modulus and tensile strength, and the series of nominal sizes the material is made in. A figure
// no published source gave is 0 (absent): the command then asks for it by its option.

#include <span>
#include <string_view>

#include "engineering/source.h"

namespace engineering {

struct PipeMaterial {
  std::string_view name;  // as --material takes it
  std::string_view description;
  double roughness_m;          // equivalent sand roughness k
  double hazen_williams_c;     // 0: absent
  double manning_n;            // 0: absent
  double elastic_modulus_pa;   // 0: absent
  double tensile_strength_pa;  // ultimate; 0: absent
  double safety_factor;        // on the tensile strength; 0: absent
  bool steel;                  // the handling minimum (a rule for steel penstocks) applies
  std::span<const double> nominal_sizes_m;  // rising
};

std::span<const PipeMaterial> PipeMaterials();

// Whether the material's nominal sizes are outside diameters (thermoplastic pipe), which the
// sizing takes as the bore although the real bore is smaller by twice the wall.
bool SizedByOutsideDiameter(const PipeMaterial& material);

// The material named `name`; throws InputError naming `option` (and listing the names) if none.
const PipeMaterial& FindPipeMaterial(std::string_view name, std::string_view option);

std::span<const Source> PipeMaterialSources();

}  // namespace engineering
