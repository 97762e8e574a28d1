// The record formats: this suite's CSV forms and the gauging agencies' published ones (their
// descriptions are cited in FlowFormatSources()).

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engineering/flow_record_reader.h"

namespace engineering::record_reading {
namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
// GRDC writes a missing value as -999.000.
constexpr double kGrdcMissing = -999.0;
// HYDAT's parameter code of discharge (2 is the water level).
constexpr std::string_view kHydatDischarge = "1";
// USGS parameter 00060 (discharge, ft3/s), statistic 00003 (daily mean).
constexpr std::string_view kUsgsDischargeSuffix = "_00060_00003";

double Flow(LineReader& reader, std::string_view field, double m3s_per_unit) {
  const std::optional<double> flow = ReadNumber(field);
  if (!flow) reader.Fail("the flow " + Quote(field) + " is not a number");
  if (*flow < 0.0) reader.Fail("the flow " + std::string(field) + " is negative");
  return *flow * m3s_per_unit;
}

// The unit a file states, or --flow-unit, or a message naming the line that should state it.
void ResolveUnit(LineReader& reader, int line, std::string_view stated,
                 const RecordOptions& options, FlowRecord& record) {
  std::string symbol;
  if (!stated.empty()) {
    symbol = FlowUnitSymbol(stated);
    if (symbol.empty()) {
      reader.FailAt(line, "the unit " + Quote(stated) + " is not a unit of flow this suite knows");
    }
    if (options.flow_unit && FlowUnitSymbol(*options.flow_unit) != symbol) {
      record.warnings.push_back(
          reader.Name() + ":" + std::to_string(line) + ": the record states its flow unit (" +
          symbol + "), which holds; --flow-unit " + Quote(*options.flow_unit) + " is not used");
    }
  } else if (options.flow_unit) {
    symbol = FlowUnitSymbol(*options.flow_unit);
    if (symbol.empty()) {
      throw InputError("--flow-unit takes a unit of flow (m3/s, L/s, cfs, gpm, ...), not " +
                       Quoted(*options.flow_unit));
    }
  } else {
    reader.FailAt(line, "the record does not state its flow unit: give --flow-unit");
  }
  SetUnit(record, symbol, options.gallon_factor);
}

std::uint8_t UsgsFlags(std::string_view codes) {
  std::uint8_t flags = 0;
  std::size_t start = 0;
  while (start <= codes.size()) {
    std::size_t end = codes.find_first_of(": ,", start);
    if (end == std::string_view::npos) end = codes.size();
    const std::string code = Lower(codes.substr(start, end - start));
    if (code == "p") flags |= static_cast<std::uint8_t>(QualityFlag::kProvisional);
    if (code == "e") flags |= static_cast<std::uint8_t>(QualityFlag::kEstimated);
    if (code == "ice") flags |= static_cast<std::uint8_t>(QualityFlag::kIce);
    start = end + 1;
  }
  return flags;
}

void ReadCsvDuration(LineReader& reader, FlowRecord& record) {
  record.kind = RecordKind::kDuration;
  std::string_view line;
  std::vector<std::string_view> fields;
  double previous_raw = 0.0;
  while (reader.Next(line)) {
    SplitFields(line, line.find(',') != std::string_view::npos ? ',' : '\t', fields);
    if (fields.size() != 2) {
      reader.Fail("expected two fields, found " + std::to_string(fields.size()) + ": " +
                  Quote(line));
    }
    const std::optional<double> percent = ReadNumber(fields[0]);
    if (!percent || *percent < 0.0 || *percent > 100.0) {
      reader.Fail("the exceedance " + Quote(fields[0]) + " is not a percentage 0 to 100");
    }
    const double raw = Flow(reader, fields[1], 1.0);
    if (!record.exceedance_percent.empty()) {
      if (*percent <= record.exceedance_percent.back()) {
        reader.Fail("the table is not monotonic: " + std::string(fields[0]) +
                    " percent does not rise above the line before");
      }
      if (raw > previous_raw) {
        reader.Fail("the table is not monotonic: the flow " + std::string(fields[1]) +
                    " is above the flow of the line before, which is exceeded less often");
      }
    }
    previous_raw = raw;
    record.exceedance_percent.push_back(*percent);
    record.flow_m3s.push_back(raw * record.file_m3s_per_unit);
  }
}

void ReadCsvDated(LineReader& reader, const RecordOptions& options, FlowRecord& record) {
  StepBuilder steps(record, reader, options.gaps);
  std::string_view line;
  DateCache dates;
  while (reader.Next(line)) {
    std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) comma = line.find('\t');
    const char separator = line[comma == std::string_view::npos ? 0 : comma];
    if (comma == std::string_view::npos ||
        line.find(separator, comma + 1) != std::string_view::npos) {
      std::vector<std::string_view> fields;
      SplitFields(line, comma == std::string_view::npos ? ',' : separator, fields);
      reader.Fail("expected two fields, found " + std::to_string(fields.size()) + ": " +
                  Quote(line));
    }
    const std::string_view date = Trim(line.substr(0, comma));
    const std::string_view value = Trim(line.substr(comma + 1));
    const std::optional<Stamp> stamp = ReadStamp(date, '-', &dates);
    if (!stamp) {
      reader.Fail("the date " + Quote(date) + " is not YYYY-MM-DD (or YYYY-MM-DD HH:MM)");
    }
    // An empty field is a gap, which the gap rule takes or refuses by its date.
    const double flow = value.empty() ? kMissing : Flow(reader, value, record.file_m3s_per_unit);
    steps.Add(*stamp, flow, 0, date);
  }
  steps.Finish();
}

}  // namespace

void ReadCsv(LineReader& reader, const RecordOptions& options, FlowRecord& record) {
  std::string_view line;
  if (!reader.Next(line)) reader.Fail("the record is empty: no header line and no flows");
  std::vector<std::string_view> fields;
  SplitFields(line, line.find(',') != std::string_view::npos ? ',' : '\t', fields);
  const std::string first = fields.empty() ? "" : Lower(fields[0]);
  const bool dated = first == "date" || first == "datetime";
  if (!dated && first != "exceedance_percent") {
    reader.Fail(
        "the header is not 'date,flow_UNIT' or 'exceedance_percent,flow_UNIT', nor that "
        "of a gauge format (usgs-rdb, usgs-json, hydat-csv, grdc): " +
        Quote(line));
  }
  if (fields.size() != 2) {
    reader.Fail("the header has " + std::to_string(fields.size()) +
                " columns; a record has two: " + Quote(line));
  }
  const std::string second = Lower(fields[1]);
  const int header_line = reader.LineNumber();
  if (second == "flow") {
    ResolveUnit(reader, header_line, "", options, record);
  } else if (!second.starts_with("flow_") ||
             FlowUnitSymbol(std::string_view(fields[1]).substr(5)).empty()) {
    reader.Fail(
        "the header's second column is not flow_gpm, flow_cfm, flow_cusecs or flow_m3s "
        "(or flow_ and another unit of flow, such as flow_L/s): " +
        Quote(line));
  } else {
    ResolveUnit(reader, header_line, std::string_view(fields[1]).substr(5), options, record);
  }
  if (dated) {
    ReadCsvDated(reader, options, record);
  } else {
    ReadCsvDuration(reader, record);
  }
  if (record.flow_m3s.empty()) reader.FailAt(header_line, "the record has a header and no flows");
}

void ReadUsgsRdb(LineReader& reader, const RecordOptions& options, FlowRecord& record) {
  std::string_view line;
  if (!reader.Next(line)) reader.Fail("the record is empty: no column-name line");
  std::vector<std::string_view> fields;
  SplitFields(line, '\t', fields);
  const int header_line = reader.LineNumber();
  std::size_t date_column = fields.size(), value_column = fields.size(),
              code_column = fields.size();
  std::string value_name;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i] == "datetime") date_column = i;
    if (value_column == fields.size() && fields[i].ends_with(kUsgsDischargeSuffix)) {
      value_column = i;
      value_name = std::string(fields[i]);
    }
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!value_name.empty() && fields[i] == value_name + "_cd") code_column = i;
  }
  if (date_column == fields.size() || value_column == fields.size()) {
    reader.Fail(
        "the RDB column names have no 'datetime' and daily mean discharge "
        "(NNNNN_00060_00003) column: " +
        Quote(line));
  }
  const std::size_t columns = fields.size();
  if (!reader.Next(line)) reader.Fail("the RDB record has no format line after its column names");
  SplitFields(line, '\t', fields);
  for (std::string_view format : fields) {
    if (format.empty() || (format.back() != 's' && format.back() != 'd' && format.back() != 'n')) {
      reader.Fail("the RDB format line (such as '5s 15s 20d 14n 10s') is not one: " + Quote(line));
    }
  }
  // Parameter 00060 is discharge in cubic feet per second; --flow-unit does not change that.
  ResolveUnit(reader, header_line, "ft3/s", options, record);
  StepBuilder steps(record, reader, options.gaps);
  while (reader.Next(line)) {
    SplitFields(line, '\t', fields);
    // Trailing empty fields were trimmed with the line's blanks.
    if (fields.size() < std::max(date_column, value_column) + 1) {
      reader.Fail("expected " + std::to_string(columns) + " tab-separated fields, found " +
                  std::to_string(fields.size()) + ": " + Quote(line));
    }
    fields.resize(std::max(fields.size(), columns));
    const std::optional<Stamp> stamp = ReadStamp(fields[date_column]);
    if (!stamp) reader.Fail("the date " + Quote(fields[date_column]) + " is not YYYY-MM-DD");
    const std::string_view value = fields[value_column];
    std::uint8_t flags = 0;
    if (code_column != columns) {
      if (fields[code_column].empty() && !value.empty()) {
        reader.Fail("the qualifier column " + value_name + "_cd has no code for the value " +
                    Quote(value));
      }
      flags = UsgsFlags(fields[code_column]);
    }
    // A value such as "Ice" or "Eqp" in place of a number is USGS's mark of a missing day.
    const bool missing = value.empty() || !ReadNumber(value);
    if (missing && Lower(value) == "ice") flags |= static_cast<std::uint8_t>(QualityFlag::kIce);
    steps.Add(*stamp, missing ? kMissing : Flow(reader, value, record.file_m3s_per_unit), flags,
              fields[date_column]);
  }
  steps.Finish();
  if (record.flow_m3s.empty()) reader.FailAt(header_line, "the record has a header and no flows");
}

void ReadHydatCsv(LineReader& reader, const RecordOptions& options, FlowRecord& record) {
  std::string_view line;
  if (!reader.Next(line)) reader.Fail("the record is empty: no header line");
  const int header_line = reader.LineNumber();
  std::vector<std::string_view> fields;
  SplitFields(line, ',', fields);
  if (fields.size() < 4 || Lower(fields[0]) != "id" || Lower(fields[1]) != "param" ||
      Lower(fields[2]) != "date" || Lower(fields[3]) != "value") {
    reader.Fail("the header is not HYDAT's ' ID,PARAM,Date,Value,SYM': " + Quote(line));
  }
  ResolveUnit(reader, header_line, "m3/s", options, record);
  StepBuilder steps(record, reader, options.gaps);
  std::string station;
  while (reader.Next(line)) {
    SplitFields(line, ',', fields);
    if (fields.size() < 4) {
      reader.Fail("expected ID,PARAM,Date,Value[,SYM], found " + std::to_string(fields.size()) +
                  " fields: " + Quote(line));
    }
    if (fields[1] != kHydatDischarge) continue;  // water levels
    if (station.empty()) station = std::string(fields[0]);
    if (fields[0] != station) {
      reader.Fail("the record mixes stations " + Quote(station) + " and " + Quote(fields[0]));
    }
    const std::optional<Stamp> stamp = ReadStamp(fields[2], '/');
    if (!stamp) reader.Fail("the date " + Quote(fields[2]) + " is not YYYY/MM/DD");
    std::uint8_t flags = 0;
    const std::string symbol = fields.size() > 4 ? Lower(fields[4]) : "";
    if (symbol == "b") flags |= static_cast<std::uint8_t>(QualityFlag::kIce);
    if (symbol == "e") flags |= static_cast<std::uint8_t>(QualityFlag::kEstimated);
    steps.Add(*stamp,
              fields[3].empty() ? kMissing : Flow(reader, fields[3], record.file_m3s_per_unit),
              flags, fields[2]);
  }
  steps.Finish();
  if (record.flow_m3s.empty()) {
    reader.FailAt(header_line, "the record has no discharge rows (PARAM 1)");
  }
}

void ReadGrdc(LineReader& reader, const RecordOptions& options, FlowRecord& record) {
  std::string_view line;
  std::string unit;
  int unit_line = 0;
  while (reader.Next(line, false) && line.starts_with('#')) {
    const std::size_t at = line.find("Unit of measure:");
    if (at != std::string_view::npos) {
      unit = std::string(Trim(line.substr(at + 16)));
      unit_line = reader.LineNumber();
    }
  }
  const int header_line = reader.LineNumber();
  if (!Lower(line).starts_with("yyyy-mm-dd;")) {
    reader.Fail("the GRDC data header 'YYYY-MM-DD;hh:mm; Value' is missing: " + Quote(line));
  }
  ResolveUnit(reader, unit.empty() ? header_line : unit_line, unit, options, record);
  StepBuilder steps(record, reader, options.gaps);
  std::vector<std::string_view> fields;
  std::string stamp_text;
  while (reader.Next(line)) {
    SplitFields(line, ';', fields);
    if (fields.size() != 3) {
      reader.Fail("expected three ';'-separated fields, found " + std::to_string(fields.size()) +
                  ": " + Quote(line));
    }
    stamp_text = std::string(fields[0]);
    if (fields[1] != "--:--") stamp_text += " " + std::string(fields[1]);
    const std::optional<Stamp> stamp = ReadStamp(stamp_text);
    if (!stamp) reader.Fail("the date " + Quote(stamp_text) + " is not YYYY-MM-DD;hh:mm");
    const std::optional<double> number = ReadNumber(fields[2]);
    const bool missing = number && *number == kGrdcMissing;
    steps.Add(*stamp, missing ? kMissing : Flow(reader, fields[2], record.file_m3s_per_unit), 0,
              stamp_text);
  }
  steps.Finish();
  if (record.flow_m3s.empty()) reader.FailAt(header_line, "the record has a header and no flows");
}

void ReadUsgsJson(std::string_view text, std::string_view name, const RecordOptions& options,
                  FlowRecord& record) {
  LineReader reader(text, name);
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) reader.FailAt(1, "the record is not valid JSON");
  const auto features = document.find("features");
  if (!document.is_object() || features == document.end() || !features->is_array()) {
    reader.FailAt(1, "the JSON record is not a feature collection with a 'features' array");
  }
  // Each feature's line is where its time is written, found in order through the text.
  std::size_t search_from = 0, counted_to = 0;
  int line = 1;
  const auto locate = [&](const std::string& time) {
    const std::size_t at = text.find("\"" + time + "\"", search_from);
    if (at == std::string_view::npos) return;
    for (; counted_to < at; ++counted_to) line += text[counted_to] == '\n' ? 1 : 0;
    search_from = at + 1;
    reader.SetLine(line);
  };
  std::optional<StepBuilder> steps;
  std::size_t index = 0;
  for (const nlohmann::json& feature : *features) {
    ++index;
    const auto properties = feature.find("properties");
    if (!feature.is_object() || properties == feature.end() || !properties->is_object()) {
      reader.Fail("feature " + std::to_string(index) + " has no properties");
    }
    const nlohmann::json& p = *properties;
    const auto time = p.find("time");
    if (time == p.end() || !time->is_string()) {
      reader.Fail("feature " + std::to_string(index) + " has no time");
    }
    const std::string time_text = time->get<std::string>();
    locate(time_text);
    const std::optional<Stamp> stamp = ReadStamp(time_text.substr(0, 10));
    if (!stamp) reader.Fail("the time " + Quote(time_text) + " is not YYYY-MM-DD");
    if (!steps) {
      const auto unit = p.find("unit_of_measure");
      ResolveUnit(reader, reader.LineNumber(),
                  unit != p.end() && unit->is_string() ? unit->get<std::string>() : "", options,
                  record);
      steps.emplace(record, reader, options.gaps);
    }
    std::uint8_t flags = 0;
    const auto approval = p.find("approval_status");
    if (approval != p.end() && approval->is_string() &&
        Lower(approval->get<std::string>()) == "provisional") {
      flags |= static_cast<std::uint8_t>(QualityFlag::kProvisional);
    }
    const auto qualifier = p.find("qualifier");
    if (qualifier != p.end() && !qualifier->is_null()) {
      const nlohmann::json list =
          qualifier->is_array() ? *qualifier : nlohmann::json::array({*qualifier});
      for (const nlohmann::json& code : list) {
        if (!code.is_string()) continue;
        const std::string lower = Lower(code.get<std::string>());
        if (lower == "ice") flags |= static_cast<std::uint8_t>(QualityFlag::kIce);
        if (lower == "estimated" || lower == "e") {
          flags |= static_cast<std::uint8_t>(QualityFlag::kEstimated);
        }
      }
    }
    const auto value = p.find("value");
    double flow = kMissing;
    if (value != p.end() && value->is_string() && !value->get<std::string>().empty()) {
      flow = Flow(reader, value->get<std::string>(), record.file_m3s_per_unit);
    } else if (value != p.end() && value->is_number()) {
      const double number = value->get<double>();
      if (!(number >= 0.0)) reader.Fail("the flow " + value->dump() + " is negative");
      flow = number * record.file_m3s_per_unit;
    }
    steps->Add(*stamp, flow, flags, time_text.substr(0, 10));
  }
  if (!steps) reader.FailAt(1, "the record has no features");
  steps->Finish();
}

}  // namespace engineering::record_reading
