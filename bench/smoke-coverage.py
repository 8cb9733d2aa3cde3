"""Checks that every benchmark tevra_bench registers has a smoke run in CTest.

    python3 bench/smoke-coverage.py TEVRA_BENCH NAME...

NAME... are the benchmarks with a smoke run (bench/CMakeLists.txt). A
benchmark of the binary without one, or a name that is no benchmark any more,
fails with the list of them."""
import os
import subprocess
import sys

binary, smoked = sys.argv[1], set(sys.argv[2:])
env = dict(os.environ, TEVRA_BENCH_LARGE="1")  # list the sizes registered on request too
listed = subprocess.run([binary, "--benchmark_list_tests"], env=env, stdout=subprocess.PIPE,
                        stderr=subprocess.STDOUT, text=True, check=True).stdout.split()
# A benchmark's name is its instance's name up to the arguments ("BM_Load/1")
# or the template argument ("BM_round1<coefficients>").
registered = {name.split("/")[0].split("<")[0] for name in listed}
missing = sorted(registered - smoked)
stale = sorted(smoked - registered)
if missing:
    print("benchmarks without a smoke run (add them to TEVRA_BENCH_SMOKE_RUNS in bench/CMakeLists.txt): "
          + ", ".join(missing))
if stale:
    print("smoke runs of benchmarks that are not registered: " + ", ".join(stale))
if missing or stale:
    sys.exit(1)
print("%d benchmarks, each with a smoke run" % len(registered))
