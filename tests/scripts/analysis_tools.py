"""What the table-loading tests need before they run: pandas for this Python
and R's Rscript. A missing one ends the test as a failure naming the Debian
package, since the test set-up installs both."""
import shutil
import sys


def require_pandas_and_r():
    """Returns the path of Rscript; exits with a failure when pandas or R is missing."""
    try:
        import pandas  # noqa: F401
    except ImportError:
        sys.exit("FAIL: pandas is not installed for " + sys.executable +
                 " (Debian: python3-pandas; bash scripts/setup.sh tests installs it)")
    rscript = shutil.which("Rscript")
    if rscript is None:
        sys.exit("FAIL: Rscript is not installed (Debian: r-base-core; bash scripts/setup.sh tests installs it)")
    return rscript
