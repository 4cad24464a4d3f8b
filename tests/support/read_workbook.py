#!/usr/bin/python3
"""Reads an XLSX workbook back with openpyxl, a spreadsheet reader of its own,
and prints what a test compares as one JSON object:

{"sheets": [{"name", "rows": [[cell, ...], ...]}], "charts": [{"sheet", "type", "series": [{"name", "x", "y"}]}]}

A cell is null when empty, else {"number": n} | {"text": s} | {"truth": b} |
{"time": "YYYY-MM-DDTHH:MM:SS"}, each with its number format as "format".
With --text it prints each sheet as tab-separated lines instead, as a user
would see the cells.
"""
import datetime
import json
import sys

import openpyxl


def cell_of(cell):
    value = cell.value
    if value is None:
        return None
    if isinstance(value, datetime.datetime):
        kind, value = "time", value.strftime("%Y-%m-%dT%H:%M:%S")
    elif isinstance(value, bool):
        kind = "truth"
    elif isinstance(value, (int, float)):
        kind, value = "number", float(value)
    else:
        kind = "text"
    return {kind: value, "format": cell.number_format}


def reference(ref):
    """The formula of a chart's data reference, or None."""
    if ref is None:
        return None
    for part in ("numRef", "strRef"):
        inner = getattr(ref, part, None)
        if inner is not None:
            return inner.f
    return None


def series_of(s):
    x = getattr(s, "xVal", None) or getattr(s, "cat", None)
    y = getattr(s, "yVal", None) or getattr(s, "val", None)
    name = s.tx.strRef.f if s.tx is not None and s.tx.strRef is not None else None
    return {"name": name, "x": reference(x), "y": reference(y)}


def shown(cell):
    if cell.value is None:
        return ""
    if isinstance(cell.value, datetime.datetime):
        return cell.value.strftime("%Y-%m-%d %H:%M")
    if isinstance(cell.value, (int, float)) and not isinstance(cell.value, bool) and \
            cell.number_format in ("0.0", "0.000"):
        return ("%.1f" if cell.number_format == "0.0" else "%.3f") % cell.value
    return str(cell.value)


def main():
    text = "--text" in sys.argv[1:]
    path = [a for a in sys.argv[1:] if a != "--text"][0]
    book = openpyxl.load_workbook(path)
    if text:
        for sheet in book.worksheets:
            print("== " + sheet.title)
            for row in sheet.iter_rows():
                print("\t".join(shown(c) for c in row))
            for chart in sheet._charts:
                print("-- chart: %s, %d series" % (type(chart).__name__, len(chart.series)))
        return
    sheets, charts = [], []
    for sheet in book.worksheets:
        sheets.append({"name": sheet.title, "rows": [[cell_of(c) for c in row] for row in sheet.iter_rows()]})
        for chart in sheet._charts:
            charts.append({"sheet": sheet.title, "type": type(chart).__name__,
                           "series": [series_of(s) for s in chart.series]})
    json.dump({"sheets": sheets, "charts": charts}, sys.stdout)


main()
