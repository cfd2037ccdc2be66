// The build-time self-check of the converter modules' generated defaults:
//
//   tavrox_check_module_defaults
//       --module NAME FACTS CONFIG.bin COLLECTION.bin FIGURES
//                  (once per module: the set's layout facts and lists;
//                  FIGURES names a target layout, or "-" for none)
//       --same-layout NAME NAME                           (modules sharing a layout)
//
// Prints every finding and exits 1 when there is any.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "tools/defaults_checks/defaults_check.h"
#include "tools/defaults_checks/layout_figures.h"
#include "tools/defaults_checks/registry.h"
#include "tools/table_file/table_file.h"

namespace {

using namespace tavrox::modules;

// Looks up a module's generated defaults by the name given on the command line. An unknown name
// throws, and main reports that with exit status 1.
const GeneratedModuleDefaults& defaultsNamed(std::string_view name) {
  const GeneratedModuleDefaults* defaults = check::FindGeneratedDefaults(name);
  if (defaults == nullptr) throw std::runtime_error("no generated defaults named " + std::string(name));
  return *defaults;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    check::Findings findings;
    int modules = 0;
    // Each option moves i past itself and its operands. Options may repeat and come in any order.
    for (int i = 1; i < argc;) {
      const std::string_view option = argv[i];
      // The i + 5 < argc test requires all five operands. A short tail goes to the error branch
      // rather than reading past argv.
      if (option == "--module" && i + 5 < argc) {
        const GeneratedModuleDefaults& defaults = defaultsNamed(argv[i + 1]);
        const auto facts = gen::ReadSetLayoutFacts(argv[i + 2]);
        const auto config = tavrox::tables::ReadCatalogTable(argv[i + 3]);
        const auto collection = tavrox::tables::ReadCatalogTable(argv[i + 4]);
        const std::string_view figuresName = argv[i + 5];
        // With "-" the figures stay null. The module is then checked without target record sizes,
        // so each record is made just large enough, and the figure rule is skipped.
        const check::LayoutFigures* figures = nullptr;
        if (figuresName != "-") {
          figures = check::FindLayoutFigures(figuresName);
          if (figures == nullptr) throw std::runtime_error("no figures of a layout " + std::string(figuresName));
        }
        check::CheckModuleDefaults(defaults, facts, config, collection, figures ? &figures->records : nullptr,
                                   findings);
        if (figures) check::CheckLayoutFigures(defaults, *figures, findings);
        ++modules;
        i += 6;
      } else if (option == "--same-layout" && i + 2 < argc) {
        check::CheckSameLayout(defaultsNamed(argv[i + 1]), defaultsNamed(argv[i + 2]), findings);
        i += 3;
      } else {
        throw std::runtime_error("unexpected argument " + std::string(option));
      }
    }
    // Every fault is printed before the exit status is chosen, so one run reports all broken rules
    // across all modules.
    for (const check::Fault& fault : findings.faults())
      std::fprintf(stderr, "module defaults check: %s: %s\n", fault.rule.c_str(), fault.detail.c_str());
    if (!findings.empty()) return 1;
    // Only --module groups are counted here; --same-layout pairs are checked but not counted.
    std::printf("module defaults check: %d modules sound\n", modules);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "module defaults check: %s\n", e.what());
    return 1;
  }
}
