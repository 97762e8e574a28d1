"""weirwise: the small-hydro sheet and the designer's commands from Python.

Each function runs the same code as its command (``weirwise calc``, ``energy``, ``pipe``,
``turbine``, ``cost``) in this process and returns what the command's ``--json`` prints, as
Python data: the same keys and the same numbers. Options are keyword arguments named as the
command's options with ``_`` for ``-`` (``min_fraction=0.1`` is ``--min-fraction 0.1``); a
quantity is a number in the unit the option's help names, or a string with its unit as the
command takes it (``"70L/s"``); ``True`` gives a flag, ``None`` leaves the option out, a list
repeats it.

Bad input raises ValueError with the command's message; an output that cannot be written
raises OSError. Warnings the command prints on standard error are issued as
``weirwise.WeirwiseWarning``.

The site is a list of ``"CELL=VALUE"`` entries (cells 1-56, values as typed into the grid,
committed in order), or a mapping ``{cell: value}``; ``load`` starts from a value-set file,
``gallons`` is ``"us"`` or ``"uk"``, and ``keep`` answers the slope-lock questions in order
(``"S"``, ``"H"`` or ``"V"`` each).
"""

from __future__ import annotations

import os
import sys
import tempfile
import warnings
from typing import Any, Iterable, Mapping, Sequence, Union

import numpy as np

from . import _weirwise

__all__ = [
    "EnergyResult",
    "WeirwiseWarning",
    "calc",
    "calc_many",
    "cells",
    "cost",
    "energy",
    "pipe",
    "sweep",
    "sweep_columns",
    "turbine",
]

#: The number of values a state has: the gallon factor (index 0) and cells 1-56.
VALUE_COUNT = 57


class WeirwiseWarning(UserWarning):
    """A warning a command printed on its standard error (the text as it printed it)."""


Entries = Union[Sequence[str], Mapping[int, Any]]


def _warn(lines: Iterable[str]) -> None:
    # Shown at the caller's line, outside this module.
    frame, level = sys._getframe(1), 2
    while frame is not None and frame.f_globals.get("__name__") == __name__:
        frame, level = frame.f_back, level + 1
    for line in lines:
        warnings.warn(line, WeirwiseWarning, stacklevel=level)


def _option_text(value: Any) -> str:
    if isinstance(value, float):
        return repr(value)  # the shortest text that reads back as the same number
    if isinstance(value, (np.floating, np.integer)):
        return repr(value.item())
    return str(value)


def _entries(entries: Entries | None) -> list[str]:
    if entries is None:
        return []
    if isinstance(entries, str):
        return [entries]
    if isinstance(entries, Mapping):
        return [f"{cell}={_option_text(value)}" for cell, value in entries.items()]
    return [str(entry) for entry in entries]


def _options(**options: Any) -> list[str]:
    """Keyword arguments as command-line options: name_x=V -> --name-x V."""
    arguments: list[str] = []
    for name, value in options.items():
        if value is None or value is False:
            continue
        option = "--" + name.replace("_", "-")
        if value is True:
            arguments.append(option)
        elif isinstance(value, (list, tuple)):
            for item in value:
                arguments += [option, _option_text(item)]
        else:
            arguments += [option, _option_text(value)]
    return arguments


def _site(entries: Entries | None, load: str | os.PathLike | None, gallons: str,
          keep: Iterable[str]) -> list[str]:
    arguments = _entries(entries)
    if load is not None:
        arguments += ["--load", os.fspath(load)]
    arguments += ["--gallons", str(gallons)]
    for answer in keep:
        arguments += ["--keep", str(answer)]
    return arguments


def cells(gallons: str = "us"):
    """The 57 values as the commands' records name them: a pandas DataFrame indexed 0-56 (the
    gallon factor, then cells 1-56: the columns of :func:`calc_many`) with each value's
    ``name`` (its label), ``unit`` ("ft", "m3/s", ...; cell 13's gallons follow ``gallons``)
    and record ``header``."""
    import pandas as pd

    rows = _weirwise.cells(str(gallons))
    return pd.DataFrame(rows, columns=["index", "name", "unit", "header"]).set_index("index")


def calc(entries: Entries = (), load: str | os.PathLike | None = None, gallons: str = "us",
         keep: Iterable[str] = (), check: bool = False) -> dict:
    """The sheet after the entries: what ``weirwise calc --json`` prints, as a dict.

    Starts from the start-up values (with the gallon of ``gallons``: ``"us"`` or ``"uk"``) or
    from the value-set file ``load``, loaded as the grid loads it, and commits each entry
    ``"CELL=VALUE"`` in order, as if typed into the grid (0 to 8 characters of digits, ``-``
    and ``.``; cells 1-56). ``keep`` answers each slope-lock question in turn (S, H or V).
    ``check=True`` adds the design checks (``--check``): a list ``checks`` of ``id`` and
    ``message``, each rule with its published source (``weirwise calc --list-checks``).

    Returns ``{"gallonFactor": G, "cells": [{"cell": 1, "label": "...", "value": V}, ...]}``:
    the 56 cells with their 8-character labels, each value the sheet's single-precision
    number as the command prints it (9 significant figures), None when it is not finite. The
    cells keep the units their labels name (feet, metres, psi, gpm, ...; see the manual page
    weirwise(1)). Zero-slope warnings are issued as WeirwiseWarning.

    Raises ValueError with the command's message for a bad entry, a cell outside 1-56, a
    question with no answer left, or a file that cannot be loaded.
    """
    arguments = _site(entries, load, gallons, keep) + _options(check=check)
    result, lines = _weirwise.calc(arguments)
    _warn(lines)
    return result


def calc_many(values: Any, cells: Sequence[int], entries: Entries = (),
              load: str | os.PathLike | None = None, gallons: str = "us",
              keep: Iterable[str] = ()) -> np.ndarray:
    """Many cases from one base: ``weirwise calc --batch`` with an array in and out.

    The base is the site of ``entries``, ``load``, ``gallons`` and ``keep`` (as for
    :func:`calc`). ``values`` is a 2-D array, a case per row, with a column for each cell of
    ``cells``; each case starts from the base and commits its row's values to those cells from
    left to right, each as the text a person types for it: the shortest decimal that reads back
    as the number within the entry's 8 characters, else the number rounded to the decimals that
    fit (1/3 is typed 0.333333). The slope-lock questions of a case take the ``keep`` answers the
    base left, in order.

    Returns a float32 array of shape (cases, 57): the gallon factor and cells 1-56 of each case,
    exactly the single-precision values the command prints (NaN where it prints null). The loop
    runs in C++ with the interpreter's lock released.

    Raises ValueError naming the row for a value outside the entry range -9999.99 to 99999.99, a
    value that is not a number or that reads as 0 in 8 characters, or a slope-lock question with
    no answer left; and for a bad base, as :func:`calc`.
    """
    array = np.asarray(values, dtype=np.float64)
    cells = [int(cell) for cell in cells]
    if array.ndim == 1 and len(cells) == 1:
        array = array.reshape(-1, 1)
    result, lines = _weirwise.calc_many(_site(entries, load, gallons, keep), cells,
                                        np.ascontiguousarray(array))
    _warn(lines)
    return result


def _show_text(show: Any) -> str:
    if isinstance(show, str):
        return show
    return ",".join(str(item) for item in show)


def sweep(entries: Entries = (), sweeps: Sequence[str] = (), show: Any = None,
          load: str | os.PathLike | None = None, gallons: str = "us",
          keep: Iterable[str] = ()) -> np.ndarray:
    """A sweep of one or two cells: ``weirwise calc --sweep`` with the records as an array.

    ``sweeps`` holds one or two ``"CELL=FROM:TO:STEP"`` texts (the second is the inner loop);
    each point starts from the base (``entries``, ``load``, ``gallons``, ``keep``, as for
    :func:`calc`) and commits the swept values as typed, in the order given. ``show`` lists the
    values to give (indices 0-56 and ranges such as ``"20-25"``; default all 57).

    Returns a float32 array with a row per point (outer sweep first) and the columns of the
    command's records: each swept cell that ``show`` leaves out, then the ``show`` values; see
    :func:`sweep_columns`.

    Raises ValueError with the command's message for a bad sweep (a step of 0 or of the wrong
    sign, a point outside the entry range, more than 10,000,000 points) or base.
    """
    arguments = _site(entries, load, gallons, keep)
    for axis in sweeps:
        arguments += ["--sweep", str(axis)]
    if show is not None:
        arguments += ["--show", _show_text(show)]
    records, _columns, lines = _weirwise.sweep(arguments)
    _warn(lines)
    return records


def sweep_columns(sweeps: Sequence[str], show: Any = None) -> list[int]:
    """The value (0-56) in each column of :func:`sweep`'s array, in order."""
    cells = [int(str(axis).split("=", 1)[0]) for axis in sweeps]
    if show is None:
        return list(range(VALUE_COUNT))
    shown: list[int] = []
    for item in _show_text(show).split(","):
        first, _, last = item.strip().partition("-")
        shown += list(range(int(first), int(last or first) + 1))
    return [cell for cell in cells if cell not in shown] + shown


# ----------------------------------------------------------------------------- energy

#: The flow units a record's header names (date,flow_UNIT).
RECORD_FLOW_UNITS = ("gpm", "cfm", "cusecs", "m3s")


class EnergyResult:
    """What ``weirwise energy --json`` prints: each key as an attribute (``annual_energy_mwh``,
    ``capacity_factor``, ``running_share``, ...), and its tables as pandas DataFrames:
    ``duration`` (by ``exceedance_percent``), ``monthly`` (by ``month``) and ``yearly`` (by
    ``year``), where the command gives them. ``json`` is the whole object as a dict.
    """

    def __init__(self, json: dict):
        self.json = json
        self._tables = None
        for key, value in json.items():
            setattr(self, key, value)

    @property
    def tables(self) -> dict:
        """The DataFrames by the member that orders them (built when first asked for)."""
        if self._tables is None:
            self._tables = _energy_tables(self.json)
        return self._tables

    @property
    def duration(self):
        return self.tables.get("exceedance_percent")

    @property
    def monthly(self):
        return self.tables.get("month")

    @property
    def yearly(self):
        return self.tables.get("year")

    def __getitem__(self, key: str) -> Any:
        return self.json[key]

    def keys(self):
        return self.json.keys()

    def __repr__(self) -> str:
        figures = ", ".join(f"{key}={value!r}" for key, value in self.json.items()
                            if not isinstance(value, (list, dict)))
        return f"EnergyResult({figures})"


def _energy_tables(json: dict) -> dict:
    """The arrays of objects, as DataFrames by the member that orders them.

    An array of {ATTRIBUTE: a, "value": v} elements is a column named as the array in the table
    of that attribute; any other array of objects is a table of its own rows, by the member it
    shares with those tables (year, month, exceedance_percent) or by its own key.
    """
    import pandas as pd

    columns: dict = {}
    tables: dict = {}
    for key, value in json.items():
        if not (isinstance(value, list) and value and all(isinstance(v, dict) for v in value)):
            continue
        names = list(value[0].keys())
        if len(names) == 2 and names[1] == "value":
            by = names[0]
            series = pd.Series([v["value"] for v in value],
                               index=pd.Index([v[by] for v in value], name=by), name=key)
            group = columns.setdefault(by, [])
            # Arrays on other points of the same axis (the curve at each percent beside the
            # printed points) are tables of their own, by their key.
            if group and not group[0].index.equals(series.index):
                tables[key] = series.to_frame()
            else:
                group.append(series)
            continue
        frame = pd.DataFrame(value)
        by = next((name for name in ("year", "month", "exceedance_percent") if name in names),
                  None)
        if by is None:
            tables[key] = frame
        else:
            tables[by] = frame.set_index(by)
    for by, series in columns.items():
        frame = pd.concat(series, axis=1)
        tables[by] = tables[by].join(frame) if by in tables else frame
    return tables


def _record_text(dates: Any, flows: Any, flow_unit: str) -> str:
    import pandas as pd

    index = dates
    if not isinstance(index, pd.DatetimeIndex):
        index = pd.DatetimeIndex(pd.to_datetime(dates))
    stamps = (index.tz_localize(None) if index.tz is not None else index).to_numpy()
    flows = np.asarray(flows, dtype=np.float64)
    if len(stamps) != len(flows):
        raise ValueError(f"{len(stamps)} dates and {len(flows)} flows")
    timed = bool((stamps - stamps.astype("datetime64[D]")).astype(np.int64).any())
    dates_text = np.datetime_as_string(stamps, unit="m" if timed else "D").tolist()
    if timed:
        dates_text = [date.replace("T", " ") for date in dates_text]
    # A missing flow is an empty field: the command's gap rules decide what it means.
    flows_text = [text if text != "nan" else "" for text in map(repr, flows.tolist())]
    # Another unit of the command's table (L/s, m3/s, cfs, ...) goes as --flow-unit, the
    # header then naming none.
    lines = [f"date,flow_{flow_unit}" if flow_unit in RECORD_FLOW_UNITS else "date,flow"]
    lines += [f"{date},{flow}" for date, flow in zip(dates_text, flows_text)]
    return "\n".join(lines) + "\n"


def _flow_data(flows: Any) -> tuple[Any, Any] | None:
    """(dates, flows) of a Series on a DatetimeIndex or of a pair of arrays; None for a path."""
    if isinstance(flows, (str, os.PathLike)):
        return None
    try:
        import pandas as pd

        if isinstance(flows, pd.Series):
            if not isinstance(flows.index, pd.DatetimeIndex):
                raise ValueError("flows as a Series need a DatetimeIndex")
            return flows.index, flows.to_numpy(dtype=np.float64)
    except ImportError:  # pragma: no cover - pandas is optional for paths and arrays
        pass
    if isinstance(flows, tuple) and len(flows) == 2:
        return flows
    raise ValueError("flows: a pandas Series on a DatetimeIndex, (dates, flows), or a path")


def _with_flows(run, arguments: list[str], flows: Any, flow_unit: str | None):
    """`run` (a command of the core) with --flows: a path as it is, data as a temporary record."""
    data = _flow_data(flows)
    if data is None:
        return run(arguments + ["--flows", os.fspath(flows)] + _options(flow_unit=flow_unit))
    unit = flow_unit or "m3s"
    text = _record_text(data[0], data[1], unit)
    named = [] if unit in RECORD_FLOW_UNITS else ["--flow-unit", unit]
    descriptor, path = tempfile.mkstemp(prefix="weirwise-flows-", suffix=".csv")
    try:
        with os.fdopen(descriptor, "w", encoding="ascii") as record:
            record.write(text)
        return run(arguments + ["--flows", path] + named)
    except ValueError as error:
        # The record's lines are the data's rows after the header line; the unit was flow_unit.
        message = str(error).replace(path, "flows")
        raise ValueError(message.replace("--flow-unit", "flow_unit") if named else message) \
            from None
    finally:
        os.unlink(path)


def energy(flows: Any, site: Entries = (), flow_unit: str | None = None,
           load: str | os.PathLike | None = None, gallons: str = "us", keep: Iterable[str] = (),
           **options: Any) -> Any:
    """The energy of the site over a river's flow record: ``weirwise energy --json``.

    ``flows`` is a path to a record the command reads, a pandas Series of flows on a
    DatetimeIndex, or a pair (dates, flows) of arrays; flows given as data are written as the
    record ``date,flow_UNIT`` (dates as YYYY-MM-DD, or YYYY-MM-DD HH:MM when any has a time of
    day; a NaN flow as an empty field) in ``flow_unit`` (default m3s): ``"gpm"``, ``"cfm"``,
    ``"cusecs"``, ``"m3s"`` or any flow unit the command takes (``"L/s"``, ``"m3/s"``,
    ``"cfs"``, ...). For a path, ``flow_unit`` is passed on as ``--flow-unit``. ``site`` is the sheet's site as entries (as :func:`calc` takes them; the
    sheet's flow is the design flow), with ``load``, ``gallons`` and ``keep``. The energy
    command's other options are keyword arguments: ``residual_flow``, ``min_flow`` or
    ``min_fraction``, ``efficiency`` (``"constant"`` or ``"impulse"``), ``jets``, and those the
    command adds; flows in the record's unit.

    The model (``weirwise energy --help`` lists it with its sources): power rho g Q H eta by the
    sheet's formulas; the friction loss scaled with flow^1.85 (Hazen-Williams); a minimum
    turbine flow of 10 % of the design flow (ESHA, Guide on How to Develop a Small Hydropower
    Plant, 2004, ch. 6); the impulse part-flow efficiency of the RETScreen Engineering & Cases
    Textbook (CANMET, 2004, small hydro chapter).

    Returns an :class:`EnergyResult`: ``annual_energy_mwh`` (MWh a year), ``capacity_factor``
    and ``running_share`` (fractions 0-1), ``rated_power_kw``, ... as attributes, and the
    tables as DataFrames. With ``sweep_design="FROM:TO:STEP"`` (design flows in the record's
    unit), a DataFrame of the sweep's records instead, a row per design flow. Raises ValueError
    with the command's message for a bad record (naming its line) or option.
    """
    arguments = _site(site, load, gallons, keep) + _options(**options)
    result, lines = _with_flows(_weirwise.energy, arguments, flows, flow_unit)
    _warn(lines)
    if isinstance(result, list):
        import pandas as pd

        return pd.DataFrame(result)
    return EnergyResult(result)


# ------------------------------------------------------------ the designer's other commands

def _report(run, arguments: list[str]) -> dict:
    result, lines = run(arguments)
    _warn(lines)
    return result


def pipe(**options: Any) -> dict:
    """A penstock: ``weirwise pipe --json`` as a dict (``weirwise-pipe(1)`` has every option).

    Options as keywords: ``flow`` (m3/s, or ``"70L/s"``, ``"2.5cfs"``), ``gross_head`` and
    ``length`` (m, or ``"72ft"``), ``diameter`` (m, or ``"auto"``: the smallest nominal size
    losing at most ``max_loss`` of the head), ``material``, ``roughness``, ``thickness``,
    ``water_temperature`` (degrees C) or ``viscosity``, ``fitting`` (a list of names, e.g.
    ``["entrance-sharp", "bend-90x2"]``), ``minor_k``, ``friction`` (``"darcy"``,
    ``"hazen-williams"``, ``"manning"``), ``closure_time``, ``slow_closure``, ``continuous=True``
    and the rest of the command's options. The friction loss is Darcy-Weisbach with
    Colebrook-White, the surge Joukowsky (or Allievi/Michaud for a slow closure), the wall the
    hoop stress; each formula's source is in ``weirwise pipe --help``.

    Returns the command's keys in SI: ``diameter_m``, ``velocity_m_s``, ``friction_loss_m``,
    ``net_head_m`` (None when the losses exceed the gross head), ``surge_head_m``,
    ``required_thickness_m``, ``fittings``, ``warnings``, ... Raises ValueError with the
    command's message; a sweep (``sweep_diameter``), plot or CSV is the command's.
    """
    return _report(_weirwise.pipe, _options(**options))


def turbine(**options: Any) -> dict:
    """A turbine for a site: ``weirwise turbine --json`` as a dict (``weirwise-turbine(1)``).

    Options as keywords: ``head`` (net head, m or ``"72ft"``), ``flow`` (design flow, m3/s or
    ``"70L/s"``), ``type`` (``"pelton"``, ``"turgo"``, ``"crossflow"``, ``"francis"``,
    ``"kaplan"``, ``"propeller"``, ``"pump-as-turbine"``), ``jets``, ``frequency`` (50 or 60
    Hz), ``drive`` (``"direct"`` or ``"belt"``), ``design_coefficient``. The types' ranges,
    speeds and curves come from the published sources ``weirwise turbine --help`` lists.

    Returns the command's keys: ``candidates`` (``type``, ``reason``), ``type``,
    ``speed_rpm``, ``specific_speed`` (n Q^0.5 / H^0.75, rpm, m3/s, m),
    ``runner_diameter_m``, ``peak_efficiency``, ``curve`` (``flow_fraction``, ``efficiency``),
    ``warnings``, ... Raises ValueError with the command's message.
    """
    return _report(_weirwise.turbine, _options(**options))


def cost(flows: Any = None, site: Entries = (), flow_unit: str | None = None,
         load: str | os.PathLike | None = None, gallons: str | None = None,
         keep: Iterable[str] = (), **options: Any) -> dict:
    """A plant's costs and economics: ``weirwise cost --json`` as a dict (``weirwise-cost(1)``).

    Options as keywords: ``capacity`` (kW, or ``"2MW"``), ``head`` (m), ``class_`` or
    ``**{"class": ...}`` (the cost model's site class, e.g. ``"new-stream-reach"``), the energy
    as ``annual_energy`` (MWh, or ``"1200MWh"``) or ``capacity_factor`` (a fraction or
    ``"45%"``) or a flow record: ``flows`` (as :func:`energy` takes them) with the ``site``
    entries and the energy command's options; ``discount_rate``, ``life`` (years), ``price``
    ($/kWh, or ``"80/MWh"``), ``price_escalation``, ``om_escalation``, ``cost_year``. The cost
    model and the cash-flow conventions (initial cost at year 0, LCOE by the capital recovery
    factor) are those ``weirwise cost --help`` cites.

    Returns the command's keys: ``initial_cost_usd``, ``annual_om_usd``,
    ``lcoe_usd_per_kwh``, ``npv_usd``, ``benefit_cost_ratio``, ``irr`` (a fraction),
    ``simple_payback_years``, ``cost_year``, ``warnings``, ... (None where no price is
    given). Raises ValueError with the command's message.
    """
    if "class_" in options:
        options["class"] = options.pop("class_")
    arguments = _options(**options)
    if flows is None:
        return _report(_weirwise.cost, arguments + _entries(site))
    arguments += _site(site, load, gallons or "us", keep)
    result, lines = _with_flows(_weirwise.cost, arguments, flows, flow_unit)
    _warn(lines)
    return result
