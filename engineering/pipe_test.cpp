// The pipe model: its laws against their own equations, a published worked example, and the
// orderings a designer relies on (a longer or rougher pipe never loses less; a slower closure
// never surges more).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engineering/input_error.h"
#include "engineering/pipe_design.h"
#include "engineering/pipe_fittings.h"
#include "engineering/pipe_friction.h"
#include "engineering/pipe_sizing.h"
#include "engineering/pipe_wall.h"
#include "engineering/pipe_water.h"
#include "engineering/pipe_water_hammer.h"

namespace engineering {
namespace {

TEST(PipeFriction, ColebrookFactorSatisfiesItsEquation) {
  for (const double reynolds : {2000.0, 4000.0, 1e5, 3.58e5, 1e7, 1e9}) {
    for (const double roughness : {0.0, 1e-6, 4e-4, 0.01, 0.05}) {
      const double factor = ColebrookFactor(reynolds, roughness);
      EXPECT_LT(std::abs(ColebrookResidual(factor, reynolds, roughness)), 1e-12)
          << "Re " << reynolds << " k/D " << roughness;
    }
  }
}

// Wood, Lingireddy, Boulos, Karney and McPherson, Surge Analysis and the Wave Plan Method,
// supplementary material, problem 0.2: ductile iron, 6 m of 300 mm at 2 m/s, k = 0.12 mm,
// nu = 1e-6 m2/s; Swamee-Jain f = 0.0169 and a loss of 0.0689 m (from f rounded to 0.0169).
TEST(PipeFriction, ReproducesTheWavePlanDuctileIronExample) {
  const double reynolds = 2.0 * 0.3 / 1e-6;
  const double swamee_jain = SwameeJainFactor(reynolds, 0.12e-3 / 0.3);
  EXPECT_NEAR(swamee_jain, 0.0169, 0.00005);
  EXPECT_NEAR(0.0169 * 6.0 * 2.0 * 2.0 / (2.0 * kGravity * 0.3), 0.0689, 0.00005);
  // The full Colebrook-White solution is within Swamee and Jain's stated 1 %.
  const double flow = 2.0 * std::numbers::pi * 0.15 * 0.15;
  const FrictionLoss loss = DarcyWeisbachLoss(flow, 0.3, 6.0, 1e-6, 0.12e-3);
  EXPECT_NEAR(loss.factor / swamee_jain, 1.0, 0.01);
  EXPECT_NEAR(loss.loss_m, 0.0689, 0.0689 * 0.01);
}

// BPC Hydroconsult, Civil Works Guidelines for Micro-Hydropower in Nepal (ITDG and Practical
// Action Nepal; ISBN 978-9937-8135-1-8), example 4.3 (Siklis headworks, p. 64): 40 m of Class II
// HDPE, bore 262 mm, 80 L/s, k = 0.06 mm; f = 0.0166 read from the guide's Moody chart, wall loss
// 0.29 m, inlet (K 0.8) 0.09 m at 1.5 m/s, exit (K 1.0) 0.11 m, 0.49 m in all. The guide names no
// water temperature (the default 10 C is used), reads f 0.7 % above Colebrook-White's and takes
// 8 / (pi^2 g) as 1/12 (0.8 % high): its wall loss is 1.5 % above the one here (0.283 m). The
// losses are held to the guide's 0.01 m, the factor to the 1 % a chart reading gives.
TEST(PipeFriction, ReproducesTheNepalGuidelinesIntakePipeExample) {
  PipeInput input;
  input.flow_m3_s = 0.08;
  input.gross_head_m = 10.0;
  input.length_m = 40.0;
  input.material = &FindPipeMaterial("hdpe", "--material");
  input.roughness_m = 0.06e-3;
  input.viscosity_m2_s = WaterAt(Temperature::Si(10.0), "--water-temperature").viscosity.si();
  input.fittings = {"exit"};
  input.extra_k = 0.8;
  const Hydraulics h = HydraulicsAt(input, 0.262);
  EXPECT_NEAR(h.velocity_m_s, 1.5, 0.05);
  EXPECT_NEAR(h.friction_factor / 0.0166, 1.0, 0.01);
  EXPECT_NEAR(h.friction_loss_m, 0.29, 0.01);
  const double velocity_head = h.velocity_m_s * h.velocity_m_s / (2.0 * kGravity);
  EXPECT_NEAR(0.8 * velocity_head, 0.09, 0.005);
  ASSERT_EQ(h.fittings.size(), 1u);
  EXPECT_DOUBLE_EQ(h.fittings[0].k, 1.0);
  EXPECT_NEAR(h.fittings[0].k * velocity_head, 0.11, 0.005);
  EXPECT_NEAR(h.minor_loss_m, 0.09 + 0.11, 0.005);
  EXPECT_NEAR(h.friction_loss_m + h.minor_loss_m, 0.49, 0.01);
}

TEST(PipeFriction, LaminarBelow2000) {
  EXPECT_DOUBLE_EQ(DarcyFactor(1000.0, 0.01), 0.064);
  EXPECT_DOUBLE_EQ(DarcyFactor(1999.0, 0.0), 64.0 / 1999.0);
}

TEST(PipeFriction, CriticalZoneJoinsLaminarAndTurbulentWithoutAStep) {
  for (const double roughness : {0.0, 1e-4, 0.01}) {
    EXPECT_NEAR(DarcyFactor(2000.0, roughness), 0.032, 1e-12);
    EXPECT_NEAR(DarcyFactor(4000.0 - 1e-6, roughness), ColebrookFactor(4000.0, roughness), 1e-9);
    // The slopes match too: the factor changes smoothly across 2000 and 4000.
    const double h = 1e-3;
    const double below =
        (DarcyFactor(2000.0 - h, roughness) - DarcyFactor(2000.0 - 2 * h, roughness)) / h;
    const double above =
        (DarcyFactor(2000.0 + 2 * h, roughness) - DarcyFactor(2000.0 + h, roughness)) / h;
    EXPECT_NEAR(below, above, 1e-8);
    const double turbulent =
        (ColebrookFactor(4000.0 + 2 * h, roughness) - ColebrookFactor(4000.0 + h, roughness)) / h;
    const double cubic =
        (DarcyFactor(4000.0 - h, roughness) - DarcyFactor(4000.0 - 2 * h, roughness)) / h;
    EXPECT_NEAR(cubic, turbulent, 1e-8);
  }
}

TEST(PipeFriction, LongerOrRougherNeverLosesLess) {
  for (const double flow : {1e-4, 0.07, 3.0}) {
    for (const double diameter : {0.05, 0.19, 1.2}) {
      double last = 0.0;
      for (const double roughness : {0.0, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2}) {
        const double loss = DarcyWeisbachLoss(flow, diameter, 100.0, 1.31e-6, roughness).loss_m;
        EXPECT_GE(loss, last) << flow << " " << diameter << " " << roughness;
        last = loss;
      }
      for (const double length : {1.0, 10.0, 1000.0}) {
        EXPECT_LT(DarcyWeisbachLoss(flow, diameter, length, 1.31e-6, 1e-4).loss_m,
                  DarcyWeisbachLoss(flow, diameter, length * 2, 1.31e-6, 1e-4).loss_m);
        EXPECT_LT(HazenWilliamsLoss(flow, diameter, length, 140).loss_m,
                  HazenWilliamsLoss(flow, diameter, length * 2, 140).loss_m);
        EXPECT_LT(ManningLoss(flow, diameter, length, 0.011).loss_m,
                  ManningLoss(flow, diameter, length * 2, 0.011).loss_m);
      }
      // A lower C or a higher n is a rougher pipe.
      EXPECT_GT(HazenWilliamsLoss(flow, diameter, 10, 100).loss_m,
                HazenWilliamsLoss(flow, diameter, 10, 140).loss_m);
      EXPECT_GT(ManningLoss(flow, diameter, 10, 0.013).loss_m,
                ManningLoss(flow, diameter, 10, 0.010).loss_m);
    }
  }
}

TEST(PipeFriction, ManningFullPipeConstantIsTheGuidesTenPointTwoNine) {
  // hf = 10.29 n^2 Q^2 L / D^(16/3): one metre of 1 m pipe at 1 m3/s with n = 1.
  EXPECT_NEAR(ManningLoss(1.0, 1.0, 1.0, 1.0).loss_m, 10.29, 0.005);
}

TEST(PipeFittings, CoefficientsOfEachKind) {
  const double ft = 0.25 / std::pow(std::log10(0.045e-3 / (3.7 * 0.3)), 2);
  const double bend_90 = 0.131 + 1.847 * std::pow(1.0 / 3.0, 3.5);
  const double rack = 2.42 * std::pow(0.2, 4.0 / 3.0);
  const struct {
    const char* text;
    double k;
    int count;
  } cases[] = {
      {"entrance-sharp", 0.5, 1},
      {"entrance-bellmouth", 0.04, 1},
      {"exit", 1.0, 1},
      {"gate-valve", 8 * ft, 1},
      {"butterfly-valve", 35 * ft, 1},  // 35 fT from 200 to 350 mm
      {"spherical-valve", 3 * ft, 1},
      {"bend-90x3", bend_90, 3},
      {"bend-45", bend_90 / 2, 1},
      {"bend:45:1.5x2", bend_90 / 2, 2},
      {"contraction:0.5", 0.5 * 0.75, 1},
      {"expansion:0.5", 0.75 * 0.75, 1},
      {"trash-rack", rack, 1},
      {"trash-rack:10:50:30", rack * 0.5, 1},
  };
  for (const auto& c : cases) {
    const Fitting fitting = ParseFitting("--fitting", c.text, 0.3);
    EXPECT_NEAR(fitting.k, c.k, 1e-12) << c.text;
    EXPECT_EQ(fitting.count, c.count) << c.text;
  }
  for (const char* bad : {"elbow", "bend:200:1", "bend:90", "bend:90:0.1", "expansion:1.2",
                          "contraction:0", "bend-90x0", "trash-rack:10:50", "gate-valve:1"}) {
    EXPECT_THROW(ParseFitting("--fitting", bad, 0.3), InputError) << bad;
  }
}

TEST(PipeWater, InterpolatesTheTableAndRefusesOutsideIt) {
  EXPECT_NEAR(WaterAt(Temperature::Si(10.0), "--t").viscosity.si(), 1.3101e-6, 1e-12);
  EXPECT_NEAR(WaterAt(Temperature::Si(10.5), "--t").viscosity.si(), 0.5 * (1.3101 + 1.2740) * 1e-6,
              1e-12);
  EXPECT_THROW(WaterAt(Temperature::Si(45.0), "--t"), InputError);
  EXPECT_THROW(WaterAt(Temperature::Si(-1.0), "--t"), InputError);
}

SurgeInput Penstock(std::optional<double> closure, SlowClosure slow) {
  return SurgeInput{.length_m = 400.0,
                    .static_head_m = 60.0,
                    .velocity_change_m_s = 3.0,
                    .wave_speed_m_s = 1000.0,
                    .closure_time_s = closure,
                    .slow = slow};
}

TEST(PipeWaterHammer, FastClosureGivesJoukowskySlowerNeverMoreAndFalling) {
  const double joukowsky = 1000.0 * 3.0 / kGravity;
  for (const SlowClosure slow : {SlowClosure::kAllievi, SlowClosure::kMichaud}) {
    EXPECT_DOUBLE_EQ(SurgeHead(Penstock(std::nullopt, slow)).head_m, joukowsky);
    EXPECT_DOUBLE_EQ(SurgeHead(Penstock(0.5, slow)).head_m, joukowsky);
    EXPECT_DOUBLE_EQ(SurgeHead(Penstock(0.8, slow)).head_m, joukowsky);  // 2L/a exactly
    double last = joukowsky;
    for (const double closure : {0.81, 1.0, 2.0, 5.0, 10.0, 60.0, 600.0}) {
      const double head = SurgeHead(Penstock(closure, slow)).head_m;
      EXPECT_LE(head, last) << closure;
      EXPECT_LE(head, joukowsky);
      last = head;
    }
    EXPECT_LT(last, joukowsky / 10.0);
  }
}

// Massoud, Engineering Thermofluids (Springer, 2005), ch. IIIb.7, example IIIb.7.1: c = 4900 ft/s,
// the flow slowed from 2 to 1 ft/s: a rise of 4900 x 1 / 32.2 = 152 ft, for water 66 psi.
TEST(PipeWaterHammer, ReproducesMassoudsHalfClosureExample) {
  const SurgeInput input{.length_m = 1000.0,
                         .static_head_m = 100.0,
                         .velocity_change_m_s = 0.3048,
                         .wave_speed_m_s = 4900 * 0.3048,
                         .closure_time_s = std::nullopt,
                         .slow = SlowClosure::kAllievi};
  const Surge surge = SurgeHead(input);
  EXPECT_TRUE(surge.joukowsky);
  EXPECT_NEAR(surge.head_m / 0.3048, 152.0, 0.5);
  const double psi = 1000.0 * kGravity * surge.head_m / 6894.757;
  EXPECT_NEAR(psi, 66.0, 0.5);
}

TEST(PipeWaterHammer, AllieviAndMichaudFormulas) {
  // Michaud: 2 L dV / (g T).
  EXPECT_DOUBLE_EQ(SurgeHead(Penstock(10.0, SlowClosure::kMichaud)).head_m,
                   2.0 * 400.0 * 3.0 / (kGravity * 10.0));
  // Allievi: H0 (N/2 + sqrt(N^2/4 + N)), N = (L dV / (g H0 T))^2.
  const double root_n = 400.0 * 3.0 / (kGravity * 60.0 * 10.0);
  const double n = root_n * root_n;
  EXPECT_DOUBLE_EQ(SurgeHead(Penstock(10.0, SlowClosure::kAllievi)).head_m,
                   60.0 * (n / 2.0 + std::sqrt(n * n / 4.0 + n)));
  // At high velocity and low head Allievi's closed form passes Joukowsky's: capped.
  SurgeInput low_head = Penstock(0.9, SlowClosure::kAllievi);
  low_head.static_head_m = 1.0;
  low_head.velocity_change_m_s = 8.0;
  const Surge capped = SurgeHead(low_head);
  EXPECT_TRUE(capped.joukowsky);
  EXPECT_DOUBLE_EQ(capped.head_m, 1000.0 * 8.0 / kGravity);
}

TEST(PipeWaterHammer, QuickestClosureIsTheInverseOfTheSurge) {
  for (const SlowClosure slow : {SlowClosure::kAllievi, SlowClosure::kMichaud}) {
    const SurgeInput input = Penstock(std::nullopt, slow);
    for (const double allowed : {5.0, 30.0, 100.0}) {
      const std::optional<double> closure = QuickestClosure(input, allowed);
      ASSERT_TRUE(closure);
      EXPECT_NEAR(SurgeHead(Penstock(*closure, slow)).head_m, allowed, 1e-9 * allowed);
    }
    EXPECT_EQ(QuickestClosure(input, 1e4), 0.0);  // Joukowsky's rise is within it
    EXPECT_FALSE(QuickestClosure(input, 0.0));
  }
}

TEST(PipeWaterHammer, WaveSpeedFallsWithAThinnerOrSofterWall) {
  const double rigid = std::sqrt(kWaterBulkModulusPa / 1000.0);
  EXPECT_NEAR(WaveSpeed(0.19, 1e3, 206e9, 1.0, 1000.0), rigid, 0.01);
  EXPECT_LT(WaveSpeed(0.19, 0.002, 206e9, 1.0, 1000.0), WaveSpeed(0.19, 0.004, 206e9, 1.0, 1000.0));
  EXPECT_LT(WaveSpeed(0.19, 0.01, 2.75e9, 1.0, 1000.0), WaveSpeed(0.19, 0.01, 206e9, 1.0, 1000.0));
}

TEST(PipeWall, RequiredThicknessIsTheHoopStressAndItsInverse) {
  const WallStrength strength{400e6, 4.0, 0.9, 1.5e-3};
  const double thickness = RequiredThickness(100.0, 0.5, 1000.0, strength);
  EXPECT_DOUBLE_EQ(thickness, 1000.0 * kGravity * 100.0 * 0.5 / (2.0 * 100e6 * 0.9) + 1.5e-3);
  EXPECT_NEAR(HeadWallStands(thickness, 0.5, 1000.0, strength), 100.0, 1e-9);
  EXPECT_DOUBLE_EQ(HandlingThickness(1.0), 3.7e-3);
}

PipeInput SteelPipe() {
  static const PipeMaterial& steel = PipeMaterials()[0];
  PipeInput input;
  input.flow_m3_s = 0.07;
  input.gross_head_m = 22.0;
  input.length_m = 60.0;
  input.material = &steel;
  input.roughness_m = steel.roughness_m;
  input.viscosity_m2_s = 1.31e-6;
  input.elastic_modulus_pa = steel.elastic_modulus_pa;
  input.tensile_strength_pa = steel.tensile_strength_pa;
  input.safety_factor = 3.0;
  input.fittings = {"entrance-sharp", "bend-90x2"};
  return input;
}

TEST(PipeSizing, AutoDiameterIsTheSmallestWithinTheShare) {
  const PipeInput input = SteelPipe();
  const SizeChoice continuous = SmallestDiameter(input, 0.1, true);
  ASSERT_TRUE(continuous.within);
  EXPECT_NEAR(TotalLoss(input, continuous.diameter_m), 2.2, 1e-9);
  const SizeChoice nominal = SmallestDiameter(input, 0.1, false);
  EXPECT_GE(nominal.diameter_m, continuous.diameter_m);
  EXPECT_LE(TotalLoss(input, nominal.diameter_m), 2.2);
  const auto& sizes = input.material->nominal_sizes_m;
  const auto at = std::find(sizes.begin(), sizes.end(), nominal.diameter_m);
  ASSERT_NE(at, sizes.end());
  ASSERT_NE(at, sizes.begin());
  EXPECT_GT(TotalLoss(input, *(at - 1)), 2.2);
}

TEST(PipeDesign, RequiredWallIsTheFixedPointOfItsOwnWaveSpeed) {
  const PipeDesign design = DesignAt(SteelPipe(), 0.19);
  EXPECT_EQ(design.wall_basis, "required");
  EXPECT_NEAR(design.wall_m, design.required_thickness_m, 1e-12);
  EXPECT_NEAR(design.wave_speed_m_s, WaveSpeed(0.19, design.wall_m, 206e9, 1.0, 1000.0), 1e-9);
  EXPECT_DOUBLE_EQ(design.max_head_m, 22.0 + design.surge_head_m);
}

// A slow closure needs a wall thinner than a steel pipe can be handled with: the pipe built is
// the handling minimum, and its wave speed is the one reported and the closure meets. At 4 s
// and 200 mm the strength alone needs 0.19 mm, which would give a = 422 m/s, not the 977 m/s
// of the 1.7 mm wall.
TEST(PipeDesign, TheWallIsNeverThinnerThanTheHandlingMinimum) {
  PipeInput slow = SteelPipe();
  slow.closure_time_s = 4.0;
  const PipeDesign design = DesignAt(slow, 0.2);
  EXPECT_EQ(design.wall_basis, "handling minimum");
  EXPECT_DOUBLE_EQ(design.wall_m, HandlingThickness(0.2));
  EXPECT_LT(design.required_thickness_m, 0.3e-3);
  PipeInput given = slow;
  given.thickness_m = HandlingThickness(0.2);
  const PipeDesign built = DesignAt(given, 0.2);
  EXPECT_DOUBLE_EQ(design.wave_speed_m_s, built.wave_speed_m_s);
  EXPECT_NEAR(design.wave_speed_m_s, 977, 1);
  EXPECT_DOUBLE_EQ(design.critical_time_s, built.critical_time_s);
  EXPECT_DOUBLE_EQ(design.surge_head_m, built.surge_head_m);
}

TEST(PipeDesign, LossesAboveTheGrossHeadLeaveNoNetHead) {
  const Hydraulics h = HydraulicsAt(SteelPipe(), 0.03);
  EXPECT_TRUE(std::isnan(h.net_head_m));
  EXPECT_TRUE(std::isnan(h.pipe_efficiency));
  EXPECT_GT(h.friction_loss_m, 22.0);
}

}  // namespace
}  // namespace engineering
