#!/usr/bin/env bash
# Runs the comparison harness (build/bench_workloads) and prints one table:
# for every workload the kit's, Allegro 4's and SDL2's time per nominal
# pixel (medians of the repetitions, or their least with -m), the kit's
# ratio to the best peer and the call that gave the best peer's time (each
# peer row's label names its library call; the columns show a library's
# fastest row).
# Kit forms other than the main one (kit_aligned, kit_planar, ...) get rows
# of their own. The repetitions of all rows are interleaved at random.
#
# Usage: scripts/workload-table.sh [-r REPETITIONS] [-m] [-o OUT.json] [-b BEFORE.json] [-j JSON] [FILTER]
#   -r  repetitions of each benchmark (default 5); the median is shown
#   -m  show the least of the repetitions instead: on a shared machine
#       other work only ever adds time (needs a JSON with the repetitions,
#       which this script's runs keep)
#   -o  keep the harness's JSON output in OUT.json
#   -b  add the kit's figure from an earlier OUT.json and the gain since
#   -j  print the table of an earlier OUT.json without running anything
#   FILTER  a --benchmark_filter regular expression
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
reps=5 out="" before="" json="" filter="." statistic=median
while getopts "r:mo:b:j:" opt; do
    case $opt in
        r) reps=$OPTARG ;;
        m) statistic=min ;;
        o) out=$OPTARG ;;
        b) before=$OPTARG ;;
        j) json=$OPTARG ;;
        *) sed -n '2,19p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] && filter=$1
listing=$(mktemp) tmpjson=""
trap 'rm -f "$listing" $tmpjson' EXIT

if [ -z "$json" ]; then
    bench="$root/build/bench_workloads"
    if [ ! -x "$bench" ]; then
        echo "error: $bench is not built (./test or cmake --build build builds it)" >&2
        exit 1
    fi
    json=${out:-$(mktemp)}
    [ -n "$out" ] || tmpjson=$json
    echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
    # The repetitions of all rows run in a random order, so that a change
    # in the machine's load during the run falls on the kit and its peers
    # alike instead of on whichever ran then.
    "$bench" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
        --benchmark_enable_random_interleaving=true --benchmark_display_aggregates_only=true \
        --benchmark_format=json --benchmark_out="$json" --benchmark_out_format=json >/dev/null
    echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
fi

# The rows in the harness's own order (the JSON's is the run's, which the
# interleaving shuffles).
bench="$root/build/bench_workloads"
[ -x "$bench" ] && "$bench" --benchmark_list_tests >"$listing" 2>/dev/null || true

python3 - "$json" "$before" "$listing" "$statistic" <<'EOF'
import json, sys

def medians(path):
    """per_pixel medians (or least values) by benchmark name; the single run when there are no repetitions.
    Also the label of each (a peer row's label names the library call it times)."""
    data = json.load(open(path))
    median, runs, labels = {}, {}, {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        if "per_pixel" not in b or b.get("error_occurred"):
            continue
        if b.get("label"):
            labels[name] = b["label"]
        if b.get("aggregate_name") == "median":
            median[name] = b["per_pixel"]
        elif b.get("run_type") == "iteration":
            runs.setdefault(name, []).append(b["per_pixel"])
    # A JSON of aggregates alone (older runs) has only the medians.
    out = {k: min(v) for k, v in runs.items()} if sys.argv[4] == "min" else {}
    for k, v in median.items():
        out.setdefault(k, v)
    for k, v in runs.items():
        out.setdefault(k, v[0])
    return out, data.get("context", {}), labels

now, context, labels = medians(sys.argv[1])
before = medians(sys.argv[2])[0] if sys.argv[2] else {}

listed = {}
for line in open(sys.argv[3]):
    listed.setdefault(line.strip().rpartition("/")[0], len(listed))
order, rows = [], {}
for name, v in now.items():
    workload, _, lib = name.rpartition("/")
    if workload not in rows:
        order.append(workload)
        rows[workload] = {}
    rows[workload][lib] = v
order.sort(key=lambda w: listed.get(w, len(listed)))

def ns(v):
    return "-" if v is None else f"{v * 1e9:.3f}"

def call(workload, lib):
    """The peer row's library and call: "allegro4 fastline"."""
    label = labels.get(f"{workload}/{lib}")
    return f"{lib.split('_', 1)[0]} {label}" if label else lib

head = ["workload", "kit ns/px", "allegro4", "sdl2", "kit/best"]
if before:
    head[1:1] = ["before"]
    head += ["gain"]
head += ["best peer call"]
print(("{:<34}" + " {:>10}" * (len(head) - 2) + "  {}").format(*head))
for workload in order:
    libs = rows[workload]
    peers = {k: v for k, v in libs.items() if k.startswith(("allegro4", "sdl2"))}
    best = min(peers.values()) if peers else None
    fastest = call(workload, min(peers, key=peers.get)) if peers else "-"
    allegro = min([v for k, v in libs.items() if k.startswith("allegro4")], default=None)
    sdl = min([v for k, v in libs.items() if k.startswith("sdl2")], default=None)
    kits = [k for k in libs if k.startswith("kit")] or [k for k in libs if k == "host"]
    for k in sorted(kits, key=lambda k: (k != "kit", k)):
        label = workload if k in ("kit", "host") else f"{workload} [{k}]"
        kit = libs[k]
        cells = [label, ns(kit), ns(allegro), ns(sdl), f"{kit / best:.2f}x" if best else "-"]
        if before:
            old = before.get(f"{workload}/{k}")
            cells[1:1] = [ns(old)]
            cells += [f"{old / kit:.2f}x" if old else "-"]
        cells += [fastest]
        print(("{:<34}" + " {:>10}" * (len(cells) - 2) + "  {}").format(*cells))
    if not kits:
        cells = [workload, "-", ns(allegro), ns(sdl), "-"]
        if before:
            cells[1:1] = ["-"]
            cells += ["-"]
        cells += [fastest]
        print(("{:<34}" + " {:>10}" * (len(cells) - 2) + "  {}").format(*cells))
print(f"\n{context.get('date', '')}  {context.get('num_cpus', '?')} CPUs  "
      f"load average {' '.join(f'{x:.2f}' for x in context.get('load_avg', []))}")
EOF
