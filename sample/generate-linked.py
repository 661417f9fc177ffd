#!/usr/bin/env python3
"""Writes sample/linked.sql: the second database of the sample project, the
appraisal cards that the linked view "Appraisal Cards" shows beside the
parcels (sample/linked-setup.sql configures the view).

    sample/generate-linked.py [OUTPUT]

The pictures are small drawings stored as BMP bytes; the file is fixed, so it
is committed beside this script and only changes when the script does.
"""
import struct
import sys
from pathlib import Path

W, H = 32, 24


def picture(wall, roof):
    """A house under a sky, as a 24-bit BMP."""
    rows = []
    for y in range(H):  # y counts from the top
        row = bytearray()
        for x in range(W):
            colour = (235, 206, 135)  # sky (B, G, R)
            if y >= 20:
                colour = (60, 140, 60)  # grass
            elif 11 <= y < 20 and 8 <= x < 24:
                colour = wall
                if 14 <= y < 20 and 14 <= x < 18:
                    colour = (40, 60, 90)  # door
            elif 3 <= y < 11 and abs(x - 15.5) <= (y - 3) * 1.6 + 1:
                colour = roof
            row += bytes(colour)
        rows.append(row)
    pixels = b"".join(reversed(rows))  # BMP rows run from the bottom
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def blob(data):
    return "{{BLOB:" + data.hex().upper() + "}}"


# (card id, PIN, owner, assessed value, appraisal date, picture colours or None)
CARDS = [
    (1, "0104001001000", "Ada Brenner", 182000, "2019-04-12", ((200, 200, 240), (40, 40, 160))),
    (2, "0104001001000", "Ada Brenner", 24500, "2021-06-30", ((180, 230, 180), (30, 90, 30))),
    (3, "0104001002000", "Hollis & Sons", 97300, "2020-09-01", None),
    (4, "0104001004000", "Marta Quill", 143900, "2018-02-20", ((210, 210, 210), (20, 20, 20))),
    (5, "0104001004000", "Marta Quill", 150250, "2022-03-15", None),
    (6, "0104001004000", "Otto Vance", 61000, "2023-11-02", None),
    (7, "0104001005000", "Lena Park", 210400, "2020-01-07", ((160, 210, 250), (0, 80, 200))),
]


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("linked.sql")
    lines = [
        "-- The second database of the sample project: appraisal cards by parcel",
        "-- number, each with an optional photo. Written by generate-linked.py; do not edit.",
        "--",
        "-- One placeholder, replaced by the loaders: {{BLOB}} is the column type of",
        "-- bytes (BLOB on SQLite, BYTEA on PostgreSQL), and {{BLOB:hex}} a value of it.",
        "",
        'CREATE TABLE "APPRAISAL" (',
        '  "CARDID" INTEGER NOT NULL PRIMARY KEY,',
        '  "PIN" VARCHAR(20) NOT NULL,',
        '  "OWNER" VARCHAR(60),',
        '  "ASSESSED" INTEGER NOT NULL,',
        '  "APPRAISED" DATE,',
        '  "PHOTO" {{BLOB}}',
        ");",
        'CREATE INDEX "APPRAISAL_PIN" ON "APPRAISAL" ("PIN");',
        "",
    ]
    for card, pin, owner, value, date, colours in CARDS:
        photo = blob(picture(*colours)) if colours else "NULL"
        owner = owner.replace("'", "''")
        lines.append(
            'INSERT INTO "APPRAISAL" ("CARDID", "PIN", "OWNER", "ASSESSED", "APPRAISED", "PHOTO") '
            f"VALUES ({card}, '{pin}', '{owner}', {value}, '{date}', {photo});"
        )
    out.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
