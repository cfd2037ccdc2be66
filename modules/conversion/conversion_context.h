#pragma once
// What one conversion knows about the two builds: the catalogue lists of
// the build that wrote the old file (source) and of the module's own build
// (target), and the two version numbers. The lists are read-only arrays
// owned by the catalogue library or a module, each ended by a record whose
// RegisterID is 0xFFFFFFFF; the context owns nothing.
#include "common/catalog_record.h"

namespace tavrox::conversion {

struct ConversionContext {
  const CatalogRecord* sourceConfigWalked = nullptr;    // walked by the value mapping
  const CatalogRecord* sourceConfigLookedUp = nullptr;  // searched by RegisterID
  const CatalogRecord* sourceRef = nullptr;
  const CatalogRecord* sourceCalibr = nullptr;  // fetched, not consulted
  const CatalogRecord* sourceCollection = nullptr;
  const CatalogRecord* targetConfigByOffset = nullptr;  // searched for value offsets
  const CatalogRecord* targetConfigById = nullptr;      // searched for RegisterIDs
  const CatalogRecord* targetRef = nullptr;
  const CatalogRecord* targetCalibr = nullptr;  // fetched, not consulted
  const CatalogRecord* targetCollection = nullptr;
  float sourceVersion = 0.0f;
  float targetVersion = 0.0f;
};

}  // namespace tavrox::conversion
