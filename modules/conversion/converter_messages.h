#pragma once
// The messages a converter copies into its caller's buffer when a
// conversion fails. Callers provide at least 37 bytes; every message fits
// with its NUL. The spellings are those callers and their users know,
// "Unabled" included.
#include <cstddef>
#include <string_view>

namespace tavrox::conversion::messages {

inline constexpr const char* kWrongSdfHeaderSize = "Wrong SDF Header Size";
inline constexpr const char* kWrongDeviceRecordHeaderSize = "Wrong Device Record Header Size";
inline constexpr const char* kWrongGroupRecordHeaderSize = "Wrong Group Record Header Size";
inline constexpr const char* kWrongInfoRecordSize = "Wrong Info Record Size";
inline constexpr const char* kUnableToReadRecordCrc = "Unable to Read Record CRC";
inline constexpr const char* kWrongSystemRecordHeaderSize = "Wrong System Record Header Size";
inline constexpr const char* kWrongCalibrationRecordHeaderSize = "Wrong Calibration Record Header Size";
inline constexpr const char* kUnabledToReadRecordCrc = "Unabled to Read Record CRC";
inline constexpr const char* kWrongArchiveRecordHeaderSize = "Wrong Archive Record Header Size";
inline constexpr const char* kWrongNetworkRecordHeaderSize = "Wrong Network Record Header Size";

inline constexpr const char* kUnableToOpenInputFile = "Unable to Open Input File";
inline constexpr const char* kUnableToCreateOutputFile = "Unable to Create Output File";
inline constexpr const char* kSameInputAndOutput = "Input and Output are the same File";
inline constexpr const char* kUnableToWriteOutputFile = "Unable to Write Output File";
inline constexpr const char* kDefaultImageDamaged = "Default Image Verification Failed";
inline constexpr const char* kNotEnoughMemory = "Not Enough Memory";
inline constexpr const char* kUnknownSourceModel = "Unknown Source Model";
inline constexpr const char* kOutputFolderNotWritable = "Output Folder is not Writable";

// The size of the smallest error buffer a caller may pass.
inline constexpr std::size_t kErrorBufferSize = 37;

// Copies a message with its NUL into a caller's buffer; a null buffer is left alone.
inline void report(char* buffer, std::string_view message) noexcept {
  if (buffer == nullptr) return;
  const std::size_t n = message.size() < kErrorBufferSize ? message.size() : kErrorBufferSize - 1;
  for (std::size_t i = 0; i < n; ++i) buffer[i] = message[i];
  buffer[n] = '\0';
}

}  // namespace tavrox::conversion::messages
