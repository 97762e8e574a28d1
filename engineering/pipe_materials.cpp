#include "engineering/pipe_materials.h"

#include <iterator>
#include <string>

#include "engineering/input_error.h"

namespace engineering {
namespace {

// Nominal sizes DN (ISO 6708) for steel, iron, concrete and GRP pipe, and the nominal outside
// diameters of ISO 161-1 for PVC and PE pipe, in m. The size is taken as the bore.
constexpr double kDnSizes[] = {0.015, 0.020, 0.025, 0.032, 0.040, 0.050, 0.065, 0.080,
                               0.100, 0.125, 0.150, 0.200, 0.250, 0.300, 0.350, 0.400,
                               0.450, 0.500, 0.600, 0.700, 0.800, 0.900, 1.000, 1.100,
                               1.200, 1.400, 1.500, 1.600, 1.800, 2.000, 2.200, 2.400,
                               2.600, 2.800, 3.000, 3.200, 3.400, 3.600, 3.800, 4.000};
constexpr double kPlasticSizes[] = {0.016, 0.020, 0.025, 0.032, 0.040, 0.050, 0.063, 0.075,
                                    0.090, 0.110, 0.125, 0.140, 0.160, 0.180, 0.200, 0.225,
                                    0.250, 0.280, 0.315, 0.355, 0.400, 0.450, 0.500, 0.560,
                                    0.630, 0.710, 0.800, 0.900, 1.000, 1.200, 1.400, 1.600};

// Roughness: Binder, Fluid Mechanics (1973) for commercial steel (0.045 mm), asphalted cast iron
// (0.12 mm, which ductile iron's lining gives), cast iron (0.26 mm) and concrete (0.3-3 mm, its
// smooth end); Midoux, Mecanique et rheologie des fluides en genie chimique, p. 277, for rusted
// welded steel (0.4 mm); EPANET 2 Users Manual (US EPA, 2000), table 3.2, for plastic
// (0.005 millifeet, 0.0015 mm).
// Hazen-Williams C: Fair, Geyer and Okun, Water and Wastewater Engineering, table 5.1 (new; of
// uncertain age for old steel). Manning n: Federal Highway Administration's closed-conduit values
// (concrete and cast iron 0.013, HDPE 0.011, PVC 0.010); where it has none, EPANET's table 3.2:
// the middle of its range for steel (0.015-0.017), cast iron (0.012-0.015, for ductile iron) and
// plastic (0.011-0.015, for GRP), its rough end for rusted steel.
// Elastic modulus and ultimate tensile strength: ESHA (2004), ch. 5, table 5.2, as they were
// written down from the guide; not checked since: the stored copy of the guide that could be read
// gives its index only (chapter 5, Hydraulic Structures, from p. 91), not the table.
constexpr PipeMaterial kMaterials[] = {
    {"steel", "welded steel, new", 0.045e-3, 140, 0.016, 206e9, 400e6, 0, true, kDnSizes},
    {"steel-old", "welded steel, rusted", 0.4e-3, 100, 0.017, 206e9, 400e6, 0, true, kDnSizes},
    {"ductile-iron", "ductile iron, lined", 0.12e-3, 130, 0.0135, 0, 0, 0, false, kDnSizes},
    {"cast-iron", "cast iron", 0.26e-3, 130, 0.013, 78.5e9, 140e6, 0, false, kDnSizes},
    {"concrete", "concrete", 0.3e-3, 140, 0.013, 0, 0, 0, false, kDnSizes},
    {"pvc", "PVC", 0.0015e-3, 140, 0.010, 2.75e9, 0, 0, false, kPlasticSizes},
    {"hdpe", "high-density polyethylene", 0.0015e-3, 140, 0.011, 0.55e9, 0, 0, false,
     kPlasticSizes},
    {"grp", "glass-reinforced plastic", 0.0015e-3, 140, 0.013, 0, 0, 0, false, kDnSizes},
};

constexpr Source kSources[] = {
    {"wall roughness k",
     "steel 0.045 mm, steel-old 0.4, ductile-iron 0.12, cast-iron 0.26, concrete 0.3, "
     "pvc/hdpe/grp 0.0015",
     "Binder, Fluid Mechanics (1973), absolute roughness of new pipe; Midoux, Mecanique et "
     "rheologie des fluides en genie chimique, p. 277 (rusted welded steel); Rossman, EPANET 2 "
     "Users Manual, US EPA (2000), table 3.2 (plastic)"},
    {"Hazen-Williams C",
     "steel 140, steel-old 100, ductile-iron and cast-iron 130, concrete 140, plastics 140",
     "Fair, Geyer and Okun, Water and Wastewater Engineering (Wiley), table 5.1"},
    {"Manning n",
     "concrete and cast-iron 0.013, hdpe 0.011, pvc 0.010; steel 0.016, steel-old 0.017, "
     "ductile-iron 0.0135, grp 0.013",
     "Federal Highway Administration, typical Manning's n for closed conduits; the others from "
     "Rossman, EPANET 2 Users Manual, US EPA (2000), table 3.2 (middle of the range; rough end "
     "for rusted steel)"},
    {"elastic modulus and tensile strength",
     "steel 206 GPa, 400 MPa; cast-iron 78.5 GPa, 140 MPa; pvc 2.75 GPa; hdpe 0.55 GPa "
     "(others: --elastic-modulus, --tensile-strength)",
     "ESHA (2004), Guide on How to Develop a Small Hydropower Plant, ch. 5, table 5.2"},
    {"nominal sizes", "DN series for metals, concrete, GRP; outside-diameter series for PVC, PE",
     "ISO 6708 (DN); ISO 161-1 (nominal outside diameters of thermoplastic pipe)"},
};

}  // namespace

std::span<const PipeMaterial> PipeMaterials() {
  return kMaterials;
}

bool SizedByOutsideDiameter(const PipeMaterial& material) {
  return material.nominal_sizes_m.data() == std::data(kPlasticSizes);
}

const PipeMaterial& FindPipeMaterial(std::string_view name, std::string_view option) {
  for (const PipeMaterial& material : kMaterials) {
    if (material.name == name) return material;
  }
  std::string names;
  for (const PipeMaterial& material : kMaterials) {
    names += (names.empty() ? "" : ", ") + std::string(material.name);
  }
  throw InputError(std::string(option) + " takes one of " + names + ", not " + Quoted(name));
}

std::span<const Source> PipeMaterialSources() {
  return kSources;
}

}  // namespace engineering
