#pragma once
// The self-check of a converter module's generated defaults, run on every
// build before a module may embed them; a non-empty finding fails the build.
//
// Rule names used in the findings:
//   image-frame      the image passes the module's own one-time check
//   index-order      every table sorted, ranges ascending and disjoint
//   index-group-id   group ids with a low byte of 0, ranges of 128 groups
//   index-unique     no group in two tables
//   index-bounds     every position, count and base name inside the image
//   set-columns      the set columns of table A one set length apart
//   base-name        a base name leaves room for its three digits
//   block-chain      blocks from 64 bytes into their record, no gaps
//   block-ids        block ids count up from the record's id + 1
//   block-source     A groups source one block each, inside the image
//   index-overlap    no two defaults share image bytes
//   holder           holder offsets back to back, holder size their sum
//   entries          counted entries back to back from the end of the
//                    System blocks, with one gap that holds the names
//   config-blocks    every Config register at its place in its block
//   config-defaults  the image holds each register's default value
//   collection       tables B and C are the label texts of the Collection
//                    list, by the roles of their classes
//   record-fit       blocks, entries and names fit their records
//   rebuild          a record rebuilt from the defaults walks block by
//                    block with sound CRCs and holds nothing else
//   figure           a figure of the target layout (below)
//   same-layout      two modules sharing a layout share blocks and index
#include <cstdint>
#include <span>
#include <string_view>

#include "common/catalog_record.h"
#include "modules/image/defaults/generated_defaults.h"
#include "tools/defaults_checks/findings.h"
#include "tools/defaults_generator/set_layout_facts.h"

namespace tavrox::modules::check {

// Data bytes of the System, Archive and Network records a layout is written into.
struct RecordSizes {
  std::uint32_t system = 0;
  std::uint32_t archive = 0;
  std::uint32_t network = 0;
};

void CheckImageAndIndex(const GeneratedModuleDefaults& defaults, Findings& findings);
void CheckLayout(const GeneratedModuleDefaults& defaults, Findings& findings);
void CheckAgainstLists(const GeneratedModuleDefaults& defaults, const gen::SetLayoutFacts& facts,
                       std::span<const CatalogRecord> config, std::span<const CatalogRecord> collection,
                       Findings& findings);
// Rebuilds every record from the defaults with the module's own code and
// walks the result. Without sizes, each record is made just large enough.
void CheckRebuiltRecords(const GeneratedModuleDefaults& defaults, const RecordSizes* sizes, Findings& findings);
void CheckSameLayout(const GeneratedModuleDefaults& a, const GeneratedModuleDefaults& b, Findings& findings);

// All of the above but the figures and the pairing.
void CheckModuleDefaults(const GeneratedModuleDefaults& defaults, const gen::SetLayoutFacts& facts,
                         std::span<const CatalogRecord> config, std::span<const CatalogRecord> collection,
                         const RecordSizes* sizes, Findings& findings);

}  // namespace tavrox::modules::check
