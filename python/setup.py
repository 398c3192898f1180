# SPDX-License-Identifier: BSD-3-Clause
# The extension module dywave._dywave: the core, every row's sources and its
# gateway (built with DY_HOST_LIST), the list of the rows written here from
# plugins.tsv as CMake writes it, the plain-array adapter and the Python host.
# Every source is compiled as C++17 without floating-point contraction, the
# SIMD kernels with the flags core/CMakeLists.txt gives them, so that the
# results are the toolbox's bits. Run by pip: pip install --no-build-isolation ./python
import pathlib
import platform

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension, build_ext
from setuptools import setup

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
FIELDS = ["name", "kind", "folder", "library", "gateway", "entry100", "help", "suite", "sources"]


def toolbox_version():
    """The toolbox's version: the Version line of toolbox/Contents.m, which
    Octave's and MATLAB's ver read, and the Octave package's too."""
    for line in (ROOT / "toolbox" / "Contents.m").read_text().splitlines():
        if line.startswith("% Version "):
            return line.split()[2]
    raise RuntimeError("toolbox/Contents.m has no Version line")


def table_rows():
    """The rows of plugins.tsv (its head says what each field is)."""
    rows = []
    for number, line in enumerate((ROOT / "plugins.tsv").read_text().splitlines(), 1):
        if not line or line.startswith("#"):
            continue
        values = line.split("\t")
        if len(values) != len(FIELDS):
            raise SystemExit(f"plugins.tsv:{number}: {len(values)} fields apart by tabs, want {len(FIELDS)}")
        row = dict(zip(FIELDS, values))
        row["sources"] = row["sources"].split()
        rows.append(row)
    return rows


def write_entries(rows, path):
    """The list of every row's entry, as cmake/plugin.cmake writes it."""
    declarations = "".join(f"extern const PluginEntry dy_plugin_entry_{r['name']};\n" for r in rows)
    references = "".join(f"    &dy_plugin_entry_{r['name']},\n" for r in rows)
    text = ("// Written by python/setup.py from plugins.tsv: the entry of every row, in the order of the rows.\n"
            '#include "host/plugin_list.h"\n\n' + declarations +
            "extern const PluginEntry* const kPluginEntries[];\n"
            "extern const std::size_t kPluginEntryCount;\n"
            "const PluginEntry* const kPluginEntries[] = {\n" + references + "};\n"
            "const std::size_t kPluginEntryCount = sizeof kPluginEntries / sizeof kPluginEntries[0];\n")
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


def sources():
    rows = table_rows()
    files = sorted(p.relative_to(ROOT).as_posix() for p in (ROOT / "core").glob("*.cpp"))
    for row in rows:
        for source in row["sources"] + [f"{row['folder']}/{row['gateway']}"]:
            if source not in files:
                files.append(source)
    files += ["host/plugin_list.cpp", "host/array_call.cpp"]
    entries = HERE / "build" / "generated" / "plugin_list_entries.cpp"
    write_entries(rows, entries)
    return [str(ROOT / f) for f in files] + [str(entries)]


# Sources with flags of their own on x86 (as core/CMakeLists.txt gives them).
X86_FLAGS = {"core/simd_kernels_avx2.cpp": ["-mavx2", "-mno-fma"], "core/simd_kernels_avx512.cpp": ["-mavx512f"]}


class BuildExt(build_ext):
    """Adds the project's sources to the module's (setup() itself takes no
    paths outside this folder, which its file lists would hold), those of
    X86_FLAGS compiled on their own, with their flags. Every source is
    compiled each time: the headers they include are not followed here."""

    def finalize_options(self):
        super().finalize_options()
        self.force = True

    def build_extension(self, ext):
        ext.sources = ext.sources + [s for s in sources() if s not in ext.sources]
        if platform.machine().lower() in ("x86_64", "amd64", "i686", "i386"):
            for relative, flags in X86_FLAGS.items():
                source = str(ROOT / relative)
                if source in ext.sources:
                    ext.sources.remove(source)
                    ext.extra_objects += self.compiler.compile(
                        [source], output_dir=self.build_temp, macros=ext.define_macros,
                        include_dirs=ext.include_dirs, extra_postargs=ext.extra_compile_args + flags)
        super().build_extension(ext)


# Sources compiled side by side: DY_BUILD_JOBS of them (3 unless given).
ParallelCompile("DY_BUILD_JOBS", default=3).install()

extension = Pybind11Extension(
    "dywave._dywave",
    ["src/_dywave.cpp"],
    include_dirs=[str(ROOT)],
    define_macros=[("DY_HOST_LIST", "1")],
    # The denoising chains estimate the noise with LAPACK and BLAS (dsyev,
    # dsyrk), the libraries Octave links: the same routines give the same bits.
    libraries=["lapack", "blas"],
    extra_compile_args=["-ffp-contract=off", "-Wall", "-Wextra"],
    cxx_std=17,
)

setup(version=toolbox_version(), packages=["dywave"], package_dir={"": "src"}, package_data={"dywave": ["py.typed", "*.pyi"]},
      ext_modules=[extension], cmdclass={"build_ext": BuildExt})
