"""Reads a GPX file with gpxpy and prints what a GPX reader sees, one line per item:
time <iso>; wpt <name>|<lat>|<lon>; trk <name>|<segments>; trkpt <track>|<lat>|<lon>."""
import sys

import gpxpy

with open(sys.argv[1], encoding="utf-8") as source:
    gpx = gpxpy.parse(source)
if gpx.time is not None:
    print("time " + gpx.time.isoformat())
for point in gpx.waypoints:
    print("wpt %s|%.6f|%.6f" % (point.name, point.latitude, point.longitude))
for track in gpx.tracks:
    print("trk %s|%d" % (track.name, len(track.segments)))
    for segment in track.segments:
        for point in segment.points:
            print("trkpt %s|%.6f|%.6f" % (track.name, point.latitude, point.longitude))
