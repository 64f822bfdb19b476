# Sourced by the package tests: a tool the test needs and the Debian package
# that brings it (tools/install-deps --test installs them all).
need() {
  command -v "$1" >/dev/null || {
    echo "FAIL: $1 is not installed (Debian package $2; tools/install-deps --test installs it)"
    exit 1
  }
}
