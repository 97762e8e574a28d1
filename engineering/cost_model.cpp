#include "engineering/cost_model.h"

#include <cmath>

#include "engineering/units.h"

namespace engineering {

namespace {

// Hydropower Baseline Cost Modeling, Version 2 (2015), its initial capital cost equations by
// resource category. The report itself could not be read here; the equations are as the Idaho
// National Laboratory's HydroGenerate documentation transcribes its table. Its pumped-storage
// greenfield equation is left out: that documentation gives 8,882,655 for its coefficient, while
// HydroGenerate's code and NREL's HybridBOSSE code both use 4,882,655, and which the report
// prints could not be checked. None of them traces the fitted ranges of capacity and head, the
// report's worked figures or its split of the cost into parts to the report, so none is built in.
constexpr CostClass kClasses[] = {
    {.name = "new-stream-reach",
     .title = "new stream-reach development",
     .form = CostForm::kPowerHead,
     .coefficient = 9'605'710.0,
     .power_exponent = 0.977,
     .head_exponent = -0.126,
     .decay_per_mw = 0.0,
     .formula = "ICC = 9,605,710 P^0.977 H^-0.126"},
    {.name = "non-powered-dam",
     .title = "non-powered dam",
     .form = CostForm::kPowerHead,
     .coefficient = 11'489'245.0,
     .power_exponent = 0.976,
     .head_exponent = -0.240,
     .decay_per_mw = 0.0,
     .formula = "ICC = 11,489,245 P^0.976 H^-0.240"},
    {.name = "canal-conduit",
     .title = "canal or conduit",
     .form = CostForm::kPowerHead,
     .coefficient = 9'297'820.0,
     .power_exponent = 0.810,
     .head_exponent = -0.102,
     .decay_per_mw = 0.0,
     .formula = "ICC = 9,297,820 P^0.810 H^-0.102"},
    {.name = "unit-addition",
     .title = "unit addition",
     .form = CostForm::kPower,
     .coefficient = 4'163'746.0,
     .power_exponent = 0.741,
     .head_exponent = 0.0,
     .decay_per_mw = 0.0,
     .formula = "ICC = 4,163,746 P^0.741"},
    {.name = "generator-rewind",
     .title = "generator rewind",
     .form = CostForm::kPower,
     .coefficient = 250'147.0,
     .power_exponent = 0.817,
     .head_exponent = 0.0,
     .decay_per_mw = 0.0,
     .formula = "ICC = 250,147 P^0.817"},
    {.name = "pumped-storage-existing",
     .title = "pumped storage on existing infrastructure",
     .form = CostForm::kPowerDecay,
     .coefficient = 3'008'246.0,
     .power_exponent = 1.0,
     .head_exponent = 0.0,
     .decay_per_mw = 0.000460,
     .formula = "ICC = 3,008,246 P e^(-0.000460 P)"},
};

constexpr double kOmCoefficient = 225'417.0;
constexpr double kOmExponent = 0.547;

// U.S. Bureau of Labor Statistics, Consumer Price Index for All Urban Consumers (CPI-U), U.S.
// city average, all items, not seasonally adjusted, annual averages, 1982-84 = 100 (series
// CUUR0000SA0).
struct IndexYear {
  int year;
  double index;
};
constexpr IndexYear kCpiU[] = {
    {1980, 82.408},  {1981, 90.925},  {1982, 96.5},    {1983, 99.6},    {1984, 103.883},
    {1985, 107.567}, {1986, 109.608}, {1987, 113.625}, {1988, 118.258}, {1989, 123.967},
    {1990, 130.658}, {1991, 136.192}, {1992, 140.317}, {1993, 144.458}, {1994, 148.225},
    {1995, 152.383}, {1996, 156.85},  {1997, 160.517}, {1998, 163.008}, {1999, 166.575},
    {2000, 172.2},   {2001, 177.067}, {2002, 179.875}, {2003, 183.958}, {2004, 188.883},
    {2005, 195.292}, {2006, 201.592}, {2007, 207.342}, {2008, 215.303}, {2009, 214.537},
    {2010, 218.056}, {2011, 224.939}, {2012, 229.594}, {2013, 232.957}, {2014, 236.736},
    {2015, 237.017}, {2016, 240.007}, {2017, 245.12},  {2018, 251.107}, {2019, 255.657},
    {2020, 258.811}, {2021, 270.97},  {2022, 292.655}, {2023, 304.702}, {2024, 313.689},
};

constexpr std::string_view kCostModel =
    "O'Connor et al., Hydropower Baseline Cost Modeling, Version 2, ORNL/TM-2015/471, Oak "
    "Ridge National Laboratory (2015), cost model equations by resource category (as "
    "transcribed in Idaho National Laboratory, HydroGenerate documentation, \"Cost, O&M, and "
    "Revenue Calculation\"; the report itself could not be read here)";

constexpr Source kSources[] = {
    {.what = "initial capital cost, new stream-reach",
     .formula = "ICC = 9,605,710 P^0.977 H^-0.126 (2014 $, P in MW, H in ft)",
     .citation = kCostModel},
    {.what = "initial capital cost, non-powered dam",
     .formula = "ICC = 11,489,245 P^0.976 H^-0.240 (2014 $, P in MW, H in ft)",
     .citation = kCostModel},
    {.what = "initial capital cost, canal or conduit",
     .formula = "ICC = 9,297,820 P^0.810 H^-0.102 (2014 $, P in MW, H in ft)",
     .citation = kCostModel},
    {.what = "initial capital cost, unit addition",
     .formula = "ICC = 4,163,746 P^0.741 (2014 $, P in MW)",
     .citation = kCostModel},
    {.what = "initial capital cost, generator rewind",
     .formula = "ICC = 250,147 P^0.817 (2014 $, P in MW)",
     .citation = kCostModel},
    {.what = "initial capital cost, pumped storage on existing infrastructure",
     .formula = "ICC = 3,008,246 P e^(-0.000460 P) (2014 $, P in MW)",
     .citation = kCostModel},
    {.what = "annual operation and maintenance",
     .formula = "O&M = 225,417 P^0.547 (2014 $ a year, P in MW), or 2.5 % of ICC a year when "
                "less",
     .citation = kCostModel},
    {.what = "micro-hydro site",
     .formula = "under 100 kW; no micro-hydro cost correlation is built in, the cost model's "
                "figure stands",
     .citation = "L. Kindberg, Micro-Hydro Power: A Beginner's Guide to Design and "
                 "Installation, ATTRA IP383, National Center for Appropriate Technology (2011), "
                 "introduction"},
    {.what = "dollars of another year (--cost-year)",
     .formula = "cost x CPI(year) / CPI(2014), annual averages 1980-2024",
     .citation = "U.S. Bureau of Labor Statistics, Consumer Price Index for All Urban "
                 "Consumers (CPI-U), U.S. city average, all items, annual averages, "
                 "1982-84 = 100, series CUUR0000SA0"},
    {.what = "capital recovery factor",
     .formula = "CRF = r (1 + r)^N / ((1 + r)^N - 1); 1 / N when r = 0",
     .citation = "W. Short, D. J. Packey, T. Holt, A Manual for the Economic Evaluation of "
                 "Energy Efficiency and Renewable Energy Technologies, NREL/TP-462-5173, "
                 "National Renewable Energy Laboratory (1995), capital recovery factor"},
    {.what = "levelized cost of energy",
     .formula = "LCOE = CRF (C0 + sum O&M_t / (1 + r)^t) / E",
     .citation = "Short, Packey, Holt (1995), NREL/TP-462-5173, levelized cost of energy"},
    {.what = "net present value, benefit-cost ratio",
     .formula = "NPV = -C0 + sum (R_t - O&M_t) / (1 + r)^t; BCR = sum R_t / (1 + r)^t / (C0 + "
                "sum O&M_t / (1 + r)^t)",
     .citation = "Short, Packey, Holt (1995), NREL/TP-462-5173, net present value and "
                 "benefit-to-cost ratio"},
    {.what = "internal rate of return, paybacks",
     .formula = "IRR: NPV(IRR) = 0; simple payback C0 / (R_1 - O&M_1); discounted payback: "
                "when the discounted cumulative net flow reaches 0",
     .citation = "Short, Packey, Holt (1995), NREL/TP-462-5173, internal rate of return and "
                 "payback"},
};

}  // namespace

std::span<const CostClass> CostClasses() {
  return kClasses;
}

const CostClass* FindCostClass(std::string_view name) {
  for (const CostClass& cost_class : kClasses) {
    if (cost_class.name == name) return &cost_class;
  }
  return nullptr;
}

double InitialCost2014(const CostClass& cost_class, Power capacity, Length head) {
  const double p = FromSi(capacity.si(), "MW");
  const double h = FromSi(head.si(), "ft");
  switch (cost_class.form) {
    case CostForm::kPowerHead:
      return cost_class.coefficient * std::pow(p, cost_class.power_exponent) *
             std::pow(h, cost_class.head_exponent);
    case CostForm::kPower:
      return cost_class.coefficient * std::pow(p, cost_class.power_exponent);
    case CostForm::kPowerDecay:
      return cost_class.coefficient * p * std::exp(-cost_class.decay_per_mw * p);
  }
  return 0.0;
}

double AnnualOm2014(Power capacity, double initial_cost_2014) {
  const double correlation = kOmCoefficient * std::pow(FromSi(capacity.si(), "MW"), kOmExponent);
  return std::min(correlation, kOmCapShareOfInitialCost * initial_cost_2014);
}

std::optional<double> CostIndex(int year) {
  for (const IndexYear& row : kCpiU) {
    if (row.year == year) return row.index;
  }
  return std::nullopt;
}

int FirstCostIndexYear() {
  return std::begin(kCpiU)->year;
}

int LastCostIndexYear() {
  return std::prev(std::end(kCpiU))->year;
}

std::span<const Source> CostSources() {
  return kSources;
}

}  // namespace engineering
