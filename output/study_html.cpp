#include "output/study_html.h"

#include <string_view>
#include <vector>

#include "output/study_labels.h"
#include "output/study_plots.h"

namespace output {

using Json = nlohmann::ordered_json;

namespace {

constexpr std::string_view kStyle = R"(
:root { color-scheme: light; }
body { font-family: system-ui, "DejaVu Sans", sans-serif; line-height: 1.45; color: #1b1f24;
  margin: 0 auto; max-width: 62rem; padding: 1rem 1.25rem 3rem; }
h1 { font-size: 1.7rem; margin: 0.6rem 0 0.2rem; }
h2 { font-size: 1.25rem; border-bottom: 2px solid #2b6cb0; padding-bottom: 0.2rem;
  margin-top: 2rem; }
h3 { font-size: 1.05rem; margin-bottom: 0.4rem; }
p.place { color: #4a5560; margin-top: 0; }
.scroll { overflow-x: auto; }
table { border-collapse: collapse; margin: 0.4rem 0 1rem; font-variant-numeric: tabular-nums; }
th, td { text-align: left; padding: 0.25rem 0.7rem 0.25rem 0; border-bottom: 1px solid #d8dde3;
  vertical-align: top; }
th { font-weight: 600; }
caption { text-align: left; font-weight: 600; padding-bottom: 0.3rem; }
td.num { text-align: right; white-space: nowrap; }
table.summary td:first-child, table.figures td:first-child { color: #3a4550; }
tr.chosen td { background: #e6f0fb; font-weight: 600; }
.ok { color: #1f7a3a; font-weight: 600; }
.not { color: #b42318; font-weight: 600; }
.unknown { color: #8a5a00; font-weight: 600; }
figure { margin: 1rem 0 1.6rem; }
figure svg { width: 100%; height: auto; display: block; border: 1px solid #d8dde3; }
figcaption { font-size: 0.92rem; color: #3a4550; margin-top: 0.3rem; }
ul.warnings li { margin-bottom: 0.3rem; }
ol.references li { margin-bottom: 0.45rem; font-size: 0.92rem; }
pre.command { white-space: pre-wrap; word-break: break-all; background: #f3f5f7;
  padding: 0.5rem 0.7rem; font-size: 0.85rem; }
.formula { font-family: "DejaVu Sans Mono", monospace; font-size: 0.88rem; }
@media (max-width: 36rem) {
  body { padding: 0.6rem 0.7rem 2rem; font-size: 0.95rem; }
  th, td { padding-right: 0.45rem; }
}
@media print {
  body { max-width: none; padding: 0; font-size: 10pt; }
  h2 { break-after: avoid; }
  figure, table { break-inside: avoid; }
  figure svg { width: 78%; margin: 0 auto; }
  .scroll { overflow: visible; }
}
)";

const Json& Member(const Json& object, const char* key) {
  return StudyMember(object, key);
}

std::string Text(const Json& value) {
  return StudyPlainText(value);
}

class Page {
 public:
  void Raw(std::string_view text) { html_ += text; }
  void Element(std::string_view tag, const std::string& text, std::string_view attributes = "") {
    html_ += "<" + std::string(tag) + (attributes.empty() ? "" : " ") + std::string(attributes) +
             ">" + HtmlEscaped(text) + "</" + std::string(tag) + ">\n";
  }
  // Rows of (label, value); numbers right-aligned.
  void Pairs(const std::vector<std::pair<std::string, std::string>>& rows,
             std::string_view table_class) {
    html_ += "<div class=\"scroll\"><table class=\"" + std::string(table_class) + "\">\n";
    for (const auto& [label, value] : rows) {
      html_ += "<tr><td>" + HtmlEscaped(label) + "</td><td>" + HtmlEscaped(value) + "</td></tr>\n";
    }
    html_ += "</table></div>\n";
  }
  // The scalar members of a command's object; arrays and objects are shown elsewhere.
  void Figures(const Json& object) {
    std::vector<std::pair<std::string, std::string>> rows;
    if (object.is_object()) {
      for (const auto& [key, value] : object.items()) {
        if (value.is_array() || value.is_object()) continue;
        rows.emplace_back(StudyLabel(key), StudyValue(key, value));
      }
    }
    Pairs(rows, "figures");
  }
  // An array of objects as a table, its keys as the columns.
  void Table(const Json& rows, const std::string& caption, std::size_t chosen = SIZE_MAX) {
    if (!rows.is_array() || rows.empty() || !rows.front().is_object()) return;
    html_ += "<div class=\"scroll\"><table>\n<caption>" + HtmlEscaped(caption) + "</caption>\n<tr>";
    for (const auto& [key, value] : rows.front().items()) {
      html_ += "<th scope=\"col\">" + HtmlEscaped(StudyLabel(key)) + "</th>";
    }
    html_ += "</tr>\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      html_ += i == chosen ? "<tr class=\"chosen\">" : "<tr>";
      for (const auto& [key, value] : rows[i].items()) {
        html_ += std::string(value.is_number() ? "<td class=\"num\">" : "<td>") +
                 HtmlEscaped(StudyValue(key, value)) + "</td>";
      }
      html_ += "</tr>\n";
    }
    html_ += "</table></div>\n";
  }
  std::string& html() { return html_; }

 private:
  std::string html_;
};

// Every id="X" of `svg`, and its references url(#X) and href="#X", as PREFIX-X: each plot's
// document names its clip paths alike, and a page's ids must differ.
std::string PrefixedIds(std::string svg, const std::string& prefix) {
  std::vector<std::string> ids;
  for (std::size_t at = svg.find(" id=\""); at != std::string::npos;
       at = svg.find(" id=\"", at + 1)) {
    const std::size_t start = at + 5;
    ids.push_back(svg.substr(start, svg.find('"', start) - start));
  }
  for (const std::string& id : ids) {
    for (const std::string& form :
         {"id=\"" + id + "\"", "url(#" + id + ")", "href=\"#" + id + "\""}) {
      const std::size_t mark = form.find(id);
      std::string renamed = form;
      renamed.replace(mark, id.size(), prefix + "-" + id);
      for (std::size_t at = svg.find(form); at != std::string::npos;
           at = svg.find(form, at + renamed.size())) {
        svg.replace(at, form.size(), renamed);
      }
    }
  }
  return svg;
}

// PLplot's SVG document as an element of the page: no XML prolog or doctype, scaled by the
// page (its viewBox kept, its fixed size dropped), labelled for screen readers.
std::string InlineSvg(std::string svg, const std::string& label) {
  const std::size_t start = svg.find("<svg");
  if (start == std::string::npos) return "";
  svg.erase(0, start);
  for (const char* attribute : {"width=\"", "height=\""}) {
    const std::size_t end_of_tag = svg.find('>');
    const std::size_t at = svg.find(attribute);
    if (at == std::string::npos || at > end_of_tag) continue;
    const std::size_t close = svg.find('"', at + std::string_view(attribute).size());
    svg.erase(at, close + 1 - at);
  }
  svg.insert(4, " role=\"img\" aria-label=\"" + HtmlEscaped(label) + "\"");
  return svg;
}

void Summary(Page& page, const Json& study) {
  const std::vector<std::pair<std::string, std::string>> rows = StudySummaryRows(study);
  page.Pairs(rows, "summary");
}

void Inputs(Page& page, const Json& inputs, const std::string& prefix,
            std::vector<std::pair<std::string, std::string>>& rows) {
  for (const auto& [key, value] : inputs.items()) {
    const std::string name = prefix.empty() ? key : prefix + "." + key;
    if (value.is_object()) {
      Inputs(page, value, name, rows);
    } else if (value.is_array()) {
      std::string items;
      for (const Json& item : value) items += (items.empty() ? "" : ", ") + Text(item);
      rows.emplace_back(name, items);
    } else {
      rows.emplace_back(name, Text(value));
    }
  }
}

void Plots(Page& page, const Json& study) {
  for (const StudyPlot& plot : StudyPlots(study)) {
    page.Raw("<figure id=\"" + plot.id + "\">\n");
    std::string error;
    const std::string svg = PlotSvg(plot.spec, error);
    if (svg.empty()) {
      page.Element("p", "The plot could not be drawn: " + error);
    } else {
      page.Raw(PrefixedIds(InlineSvg(svg, plot.spec.title), plot.id));
      page.Raw("\n");
    }
    page.Element("figcaption", plot.caption);
    page.Raw("</figure>\n");
  }
}

void Checks(Page& page, const Json& study) {
  page.Raw(
      "<div class=\"scroll\"><table>\n<tr><th scope=\"col\">check</th>"
      "<th scope=\"col\">result</th><th scope=\"col\">detail</th></tr>\n");
  for (const Json& check : Member(study, "checks")) {
    const std::string result = StudyCheckResult(check);
    const char* css = result == "passes" ? "ok" : result == "fails" ? "not" : "unknown";
    page.Raw("<tr><td>" + HtmlEscaped(Text(Member(check, "check"))) + "</td><td class=\"" + css +
             "\">" + result + "</td><td>" + HtmlEscaped(Text(Member(check, "detail"))) +
             "</td></tr>\n");
  }
  page.Raw("</table></div>\n");
}

void Warnings(Page& page, const Json& study) {
  const Json& warnings = Member(study, "warnings");
  if (!warnings.is_array() || warnings.empty()) {
    page.Element("p", "No step gave a warning.");
    return;
  }
  page.Raw("<ul class=\"warnings\">\n");
  for (const Json& warning : warnings) page.Element("li", Text(warning));
  page.Raw("</ul>\n");
}

void References(Page& page, const Json& study) {
  page.Raw("<ol class=\"references\">\n");
  for (const Json& source : Member(study, "sources")) {
    page.Raw("<li><strong>" + HtmlEscaped(Text(Member(source, "step"))) + ", " +
             HtmlEscaped(Text(Member(source, "what"))) + ":</strong> <span class=\"formula\">" +
             HtmlEscaped(Text(Member(source, "formula"))) + "</span><br>" +
             HtmlEscaped(Text(Member(source, "citation"))) + "</li>\n");
  }
  page.Raw("</ol>\n");
}

std::size_t ChosenRow(const Json& study) {
  const Json& sweep = Member(study, "design_sweep");
  for (std::size_t i = 0; i < sweep.size(); ++i) {
    if (Member(sweep[i], "design_flow_m3_s") == Member(study, "design_flow_m3_s")) return i;
  }
  return SIZE_MAX;
}

}  // namespace

std::string HtmlEscaped(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        // A control character has no place in a page, not even as a reference.
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') || c == 0x7f) {
          escaped += "\xEF\xBF\xBD";
        } else {
          escaped += c;
        }
    }
  }
  return escaped;
}

std::string StudyHtml(const Json& study) {
  Page page;
  const std::string name = Text(Member(study, "name"));
  const std::string title = name.empty() ? "Site study" : "Site study: " + name;
  page.Raw(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  page.Element("title", title);
  page.Raw("<style>");
  page.Raw(kStyle);
  page.Raw("</style>\n</head>\n<body>\n<main>\n");
  page.Element("h1", title);
  if (const std::string place = Text(Member(study, "location")); !place.empty()) {
    page.Element("p", place, "class=\"place\"");
  }
  page.Element("h2", "Summary");
  Summary(page, study);

  page.Element("h2", "Design checks");
  Checks(page, study);
  page.Element("h2", "Warnings");
  Warnings(page, study);

  page.Element("h2", "Plots");
  Plots(page, study);

  page.Element("h2", "Site inputs");
  std::vector<std::pair<std::string, std::string>> inputs;
  Inputs(page, Member(study, "inputs"), "", inputs);
  page.Pairs(inputs, "figures");

  page.Element("h2", "Design flow");
  page.Element("p",
               "Each design flow below is a flow of the record reached 5 % to 95 % of the time; "
               "at each the pipe, turbine, energy and cost are worked out in full. The study's "
               "design flow is marked.");
  page.Table(Member(study, "design_sweep"), "Design flows tried", ChosenRow(study));

  page.Element("h2", "Penstock");
  page.Figures(Member(study, "pipe"));
  page.Table(Member(Member(study, "pipe"), "fittings"), "Fittings");

  page.Element("h2", "Turbine");
  page.Figures(Member(study, "turbine"));
  page.Table(Member(Member(study, "turbine"), "candidates"),
             "Types whose published ranges hold the site");
  page.Table(Member(Member(study, "turbine"), "ruled_out"), "Types ruled out");

  page.Element("h2", "Energy");
  page.Figures(Member(study, "energy"));
  if (Member(Member(study, "energy"), "years").is_array()) {
    page.Table(Member(Member(study, "energy"), "years"), "Energy by year");
  } else {
    Json years = Json::array();
    for (const auto& [year, mwh] : EnergyByYear(Member(study, "energy"))) {
      years.push_back({{"year", year}, {"energy_mwh", mwh}});
    }
    page.Table(years, "Energy by calendar year (whole years of the record)");
  }

  page.Element("h2", "Cost");
  page.Figures(Member(study, "cost"));

  page.Element("h2", "Each step as a command");
  page.Element("p",
               "Each step's figures above are what its command prints with --json for these "
               "arguments; run from the directory the study was run in.");
  for (const auto& [step, arguments] : Member(study, "commands").items()) {
    std::string line = "weirwise " + step;
    for (const Json& argument : arguments) line += " " + ShellQuoted(Text(argument));
    page.Element("pre", line + " --json", "class=\"command\"");
  }

  page.Element("h2", "References");
  page.Element("p",
               "The formulas, coefficient tables and thresholds each step uses, with their "
               "published sources.");
  References(page, study);
  page.Raw("</main>\n</body>\n</html>\n");
  return page.html();
}

}  // namespace output
