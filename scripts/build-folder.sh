# Sourced by the build, run and test scripts: the build type (BUILD_TYPE,
# RelWithDebInfo unless set) and the folder it is built in (BUILD_DIR unless
# set: "build" for RelWithDebInfo, else "build-" and the type in lower case,
# "build-debug" for Debug). Each build type keeps a folder of its own, so a
# run with another type never recompiles the objects of the first.
BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
if [ -z "${BUILD_DIR:-}" ]; then
  if [ "$BUILD_TYPE" = RelWithDebInfo ]; then
    BUILD_DIR=build
  else
    BUILD_DIR=build-$(printf '%s' "$BUILD_TYPE" | tr '[:upper:]' '[:lower:]')
  fi
fi
export BUILD_TYPE BUILD_DIR
