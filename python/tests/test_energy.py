"""weirwise.energy against `weirwise energy --json`: a path, a Series and arrays give the
command's object, its tables as DataFrames, and its messages as ValueError."""

import json

import numpy as np
import pandas as pd
import pytest

import weirwise

SITE = ["10=50", "16=0.1"]


@pytest.fixture(scope="module")
def record(tmp_path_factory):
    """A year of daily flows (m3/s) rising and falling about the design flow, as a file."""
    days = pd.date_range("2021-01-01", periods=365, freq="D")
    flows = 0.1 + 0.08 * np.sin(np.arange(365) / 365 * 2 * np.pi)
    path = tmp_path_factory.mktemp("energy") / "river.csv"
    pd.DataFrame({"date": days.strftime("%Y-%m-%d"), "flow_m3s": flows}).to_csv(path, index=False)
    return path


def command_json(command, path, *arguments):
    run = command.run("energy", *arguments, "--flows", str(path), "--json")
    assert run.returncode == 0, run
    return json.loads(run.stdout)


OPTIONS = [
    pytest.param(SITE, {}, [], id="defaults"),
    pytest.param(SITE + ["35=90"], {"min_fraction": 0.3, "efficiency": "impulse", "jets": 2},
                 ["--min-fraction", "0.3", "--efficiency", "impulse", "--jets", "2"],
                 id="options as keywords"),
    pytest.param(["10=50", "16=0.15"], {"residual_flow": 0.02, "min_flow": "0.05"},
                 ["--residual-flow", "0.02", "--min-flow", "0.05"], id="flows in the unit"),
]


@pytest.mark.parametrize("site,options,arguments", OPTIONS)
def test_a_path_gives_the_commands_object(command, record, site, options, arguments):
    expected = command_json(command, record, *site, *arguments)
    result = weirwise.energy(str(record), site, **options)
    assert result.json == expected
    assert result.annual_energy_mwh == expected["annual_energy_mwh"]
    assert result.capacity_factor == expected["capacity_factor"]


def test_a_series_and_arrays_are_the_record(command, record):
    expected = command_json(command, record, *SITE)
    frame = pd.read_csv(record, parse_dates=["date"])
    series = frame.set_index("date")["flow_m3s"]
    assert weirwise.energy(series, SITE).json == expected
    assert weirwise.energy((frame["date"].to_numpy(), frame["flow_m3s"].to_numpy()), SITE,
                           flow_unit="m3s").json == expected
    # Data in any flow unit the command takes, here L/s, is the same record.
    in_litres = weirwise.energy(series * 1000, SITE, flow_unit="L/s")
    assert in_litres.annual_energy_mwh == pytest.approx(expected["annual_energy_mwh"], rel=1e-6)


def test_hourly_flows_in_another_unit(command, tmp_path):
    hours = pd.date_range("2021-03-01", periods=96, freq="H")
    flows = pd.Series(np.linspace(1000, 3000, 96), index=hours)  # gpm
    path = tmp_path / "hours.csv"
    path.write_text("date,flow_gpm\n" + "".join(
        f"{h:%Y-%m-%d %H:%M},{q!r}\n" for h, q in zip(hours, flows)))
    expected = command_json(command, path, "9=100", "13=2000")
    assert weirwise.energy(flows, ["9=100", "13=2000"], flow_unit="gpm").json == expected


def test_the_tables_are_dataframes_of_the_json(record):
    result = weirwise.energy(record, SITE)
    duration = result.duration
    assert list(duration.columns) == ["flow_duration", "turbine_flow_duration",
                                      "power_duration_kw"]
    for key in duration.columns:
        points = result.json[key]
        assert list(duration.index) == [p["exceedance_percent"] for p in points]
        assert list(duration[key]) == [p["value"] for p in points]
    monthly = result.monthly
    assert list(monthly.index) == [m["month"] for m in result.json["monthly_energy_mwh"]]
    assert monthly["monthly_energy_mwh"].sum() == pytest.approx(result.annual_energy_mwh,
                                                                rel=1e-6)


def test_bad_records_raise_the_commands_message(command, tmp_path):
    path = tmp_path / "bad.csv"
    path.write_text("date,flow_m3s\n2021-01-01,0.1\n2021-01-02,-0.5\n")
    expected = command.message("energy", *SITE, "--flows", str(path))
    with pytest.raises(ValueError) as raised:
        weirwise.energy(path, SITE)
    assert str(raised.value) == expected
    # The same flows as data: the message names the data's line, not a temporary file.
    series = pd.Series([0.1, -0.5], index=pd.date_range("2021-01-01", periods=2))
    with pytest.raises(ValueError) as raised:
        weirwise.energy(series, SITE)
    assert str(raised.value) == expected.replace(str(path), "flows")


@pytest.mark.parametrize("call,message", [
    (lambda: weirwise.energy("/no/such/record.csv", SITE), "/no/such/record.csv"),
    (lambda: weirwise.energy(pd.Series([1.0], index=[0]), SITE), "DatetimeIndex"),
    (lambda: weirwise.energy(([], [1.0]), SITE), "0 dates and 1 flows"),
    (lambda: weirwise.energy(pd.Series([1.0], index=pd.date_range("2021-01-01", periods=1)),
                             SITE, flow_unit="furlongs"), "flow_unit"),
    (lambda: weirwise.energy("x.csv", SITE, jets=9), "--jets takes a whole number 1 to 6"),
])
def test_bad_arguments_raise_value_error(call, message):
    with pytest.raises(ValueError, match=message):
        call()


def test_a_design_sweep_is_a_frame_of_the_commands_lines(command, record):
    run = command.run("energy", *SITE, "--flows", str(record), "--sweep-design",
                      "0.05:0.15:0.05", "--json")
    expected = pd.DataFrame([json.loads(line) for line in run.stdout.splitlines()])
    got = weirwise.energy(record, SITE, sweep_design="0.05:0.15:0.05")
    pd.testing.assert_frame_equal(got, expected, check_exact=True)


def test_the_commands_warnings_are_python_warnings(command, record):
    run = command.run("energy", "--flows", str(record), "--json")
    with pytest.warns(weirwise.WeirwiseWarning) as caught:
        result = weirwise.energy(record)
    assert result.json == json.loads(run.stdout)
    assert [str(w.message) for w in caught] == run.stderr.splitlines()
