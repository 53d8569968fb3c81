#!/usr/bin/env python3
"""Reads the form fields of a blank PDF form and prints their rectangles as a CSV table.

Usage: leggi_campi_pdf.py FORM.pdf > campi.csv

It runs `qpdf --json` on the form and, for every terminal field, prints the widget on
the first page where the field has one: name, page, rectangle (x1, y1, x2, y2 in
points, origin bottom-left as in the PDF), field type, maximum length (comb cells) and
quadding (0 left, 1 centre, 2 right). Only the numbers are kept by the project; the
form itself is never copied.
"""
import csv
import json
import subprocess
import sys


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = subprocess.run(["qpdf", "--json", "--json-key=qpdf", "--json-key=pages", sys.argv[1]],
                         check=True, capture_output=True, text=True).stdout
    d = json.loads(out)
    objs = d["qpdf"][1]
    pagine = {p["object"]: i + 1 for i, p in enumerate(d["pages"])}

    def val(ref):
        return objs.get("obj:" + ref, {}).get("value", {})

    def ereditato(o, chiave):
        while o is not None:
            if chiave in o:
                return o[chiave]
            par = o.get("/Parent")
            o = val(par) if par else None
        return None

    def nome(o):
        parti = []
        while o is not None:
            t = o.get("/T")
            if t is not None:
                parti.append(t[2:] if t.startswith("u:") else t)
            par = o.get("/Parent")
            o = val(par) if par else None
        return ".".join(reversed(parti))

    w = csv.writer(sys.stdout, lineterminator="\n")
    w.writerow(["nome", "pagina", "x1", "y1", "x2", "y2", "tipo", "maxlen", "q"])
    visti = set()
    for chiave, o in objs.items():
        v = o.get("value")
        if not isinstance(v, dict) or v.get("/Subtype") != "/Widget":
            continue
        campo = v if "/T" in v else val(v["/Parent"])
        n = nome(v)
        pagina = pagine.get(v.get("/P"), 0)
        r = v["/Rect"]
        riga = (n, pagina, *(round(x, 3) for x in (min(r[0], r[2]), min(r[1], r[3]), max(r[0], r[2]), max(r[1], r[3]))),
                (ereditato(campo, "/FT") or "")[1:], ereditato(campo, "/MaxLen") or 0, ereditato(campo, "/Q") or 0)
        visti.add(riga)
    for riga in sorted(visti, key=lambda r: (r[1], -r[3], r[2], r[0])):
        w.writerow(riga)


if __name__ == "__main__":
    main()
