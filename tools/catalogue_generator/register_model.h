#pragma once
// The register model of one set: every catalogue record that the description
// yields for it, with identities, texts, values and value offsets computed.
// The Config, Ref, Calibr, Collection and TolvaneAddition lists are views of it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavrox::gen {

struct ModelRecord {
  std::uint32_t registerId = 0;
  std::uint32_t groupId = 0;
  std::string tagId;
  std::string manager;
  std::string className;
  std::uint32_t instance = 0;
  std::string map;
  std::string registerName;
  std::uint32_t attributes = 0;
  std::uint32_t valueOffset = 0;
  std::uint32_t slaveMapping = 0;
  std::uint32_t modbusFlags = 0;
  float defaultValue = 0;
  float minimumValue = 0;
  float maximumValue = 0;
  std::uint16_t auxiliaryFlags = 0;

  // list order key: manager, class, category, instance, register
  std::uint32_t managerNumber = 0, classNumber = 0, category = 0, instanceNumber = 0, registerNumber = 0;
  std::string classCode;
  std::string tagPrefix;        // the TagID up to its register word
  bool inheritedGroup = false;  // GroupID kept from the base set
  bool explicitGroup = false;   // GroupID given by the description
  bool withoutDefaults = false; // its category carries no default values (defaults=none)
  std::string defaultText;      // label texts: the default the description gives, if any
};

struct SetModel {
  std::string name;
  std::string labelWord;            // register word ending the label tags, if any
  std::vector<ModelRecord> config;  // list order, value offsets set
  std::vector<ModelRecord> ref;     // list order
  std::vector<ModelRecord> calibr;
  std::vector<ModelRecord> collection;
  std::vector<ModelRecord> addition;
};

// The model of the named set, built once per process from the description in
// the folder (with the models of its bases). Throws on any fault of the
// description.
const SetModel& setModel(const std::filesystem::path& descriptionDir, const std::string& setName);

}  // namespace tavrox::gen
