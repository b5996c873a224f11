#!/usr/bin/env python3
"""Opens files in LibreOffice Calc (headless), optionally edits them, and saves
them: the spreadsheet step of the round-trip tests (tests/posix/calc_roundtrip_test.cpp).

  calc_roundtrip.py PROFILE JOBS

PROFILE is a folder for Calc's user profile (kept apart from the home folder).
JOBS has one job per line, fields separated by tabs:
  IN  IN_FILTER  IN_OPTIONS  OUT  OUT_FILTER  OUT_OPTIONS  [EDIT...]
where each EDIT is one of
  scale COLUMN FACTOR      every number below the header in the column (from 0) times FACTOR
  set ROW COLUMN TEXT      the cell (from 0) set to the text TEXT
One Calc process serves every job, through a named pipe (no network).
"""
import os
import subprocess
import sys
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.table.CellContentType import VALUE


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def url(path):
    return uno.systemPathToFileUrl(os.path.abspath(path))


def main():
    profile, jobs = sys.argv[1], sys.argv[2]
    pipe = "dnt_calc_%d" % os.getpid()
    office = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
         "-env:UserInstallation=" + url(profile), "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        context = None
        for _ in range(600):
            try:
                context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                if office.poll() is not None:
                    raise SystemExit("soffice ended before it could be reached")
                time.sleep(0.1)
        if context is None:
            raise SystemExit("soffice could not be reached")
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        with open(jobs, encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                if not line:
                    continue
                fields = line.split("\t")
                src, in_filter, in_options, out, out_filter, out_options = fields[:6]
                load = [prop("Hidden", True), prop("FilterName", in_filter)]
                if in_options:
                    load.append(prop("FilterOptions", in_options))
                doc = desktop.loadComponentFromURL(url(src), "_blank", 0, tuple(load))
                if doc is None:
                    raise SystemExit("Calc could not open " + src)
                sheet = doc.Sheets.getByIndex(0)
                for edit in fields[6:]:
                    words = edit.split(" ", 3)
                    if words[0] == "scale":
                        col, factor = int(words[1]), float(words[2])
                        cursor = sheet.createCursor()
                        cursor.gotoEndOfUsedArea(False)
                        for row in range(1, cursor.RangeAddress.EndRow + 1):
                            cell = sheet.getCellByPosition(col, row)
                            if cell.Type == VALUE:
                                cell.Value = cell.Value * factor
                    elif words[0] == "set":
                        sheet.getCellByPosition(int(words[2]), int(words[1])).String = words[3]
                    else:
                        raise SystemExit("unknown edit: " + edit)
                store = [prop("FilterName", out_filter)]
                if out_options:
                    store.append(prop("FilterOptions", out_options))
                doc.storeToURL(url(out), tuple(store))
                doc.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass  # the bridge goes down with the office
        office.wait(timeout=60)
    finally:
        if office.poll() is None:
            office.kill()
            office.wait()


if __name__ == "__main__":
    main()
