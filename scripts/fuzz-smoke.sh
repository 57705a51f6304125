#!/usr/bin/env bash
# Fuzz smoke test: builds every libFuzzer target with clang in build-fuzz/ and
# runs each one briefly on its seed corpus. Exits non-zero when a target does
# not build, finds a crash, a leak, a timeout or an abort.
#   scripts/fuzz-smoke.sh            about 10 seconds per target
#   scripts/fuzz-smoke.sh SECONDS    another time per target
# New inputs found go to a scratch folder, so the seed corpora stay as they are;
# a crashing input is kept in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
build_dir=build-fuzz

# target  seed corpus  dictionary
targets=(
  "scene_loader_fuzz fuzz/corpus/scene fuzz/scene.dict"
  "json_serializer_fuzz fuzz/corpus/json_serializer fuzz/save.dict"
  "bucket_load_fuzz fuzz/corpus/bucket_load fuzz/save.dict"
  "prefs_input_fuzz fuzz/corpus/prefs_input fuzz/prefs_input.dict"
)

# Every target in fuzz/ must be listed above, so none is left out of the smoke test.
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  if ! printf '%s\n' "${targets[@]}" | grep -q "^$name "; then
    echo "fuzz-smoke: $name is not listed in scripts/fuzz-smoke.sh" >&2
    exit 1
  fi
done

bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DGATEHOP_FUZZ=ON -DGATEHOP_TESTS=OFF -DGATEHOP_BENCH=OFF
names=()
for entry in "${targets[@]}"; do
  read -r name _ <<<"$entry"
  names+=("$name")
done
cmake --build "$build_dir" -j "$jobs" --target "${names[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
artifacts="$build_dir/artifacts"
mkdir -p "$artifacts"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

failed=()
for entry in "${targets[@]}"; do
  read -r name corpus dict <<<"$entry"
  mkdir -p "$scratch/$name"
  echo "fuzz-smoke: $name for ${seconds}s on $corpus"
  if ! "$build_dir/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict="$dict" -artifact_prefix="$artifacts/$name-" -print_final_stats=1 \
    "$scratch/$name" "$corpus" >"$scratch/$name.log" 2>&1; then
    tail -n 60 "$scratch/$name.log" >&2
    failed+=("$name")
  else
    grep -E '^stat::number_of_executed_units' "$scratch/$name.log" || true
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz-smoke: findings in ${failed[*]} (inputs in $artifacts/)" >&2
  exit 1
fi
echo "fuzz-smoke: no findings"
