// =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-
// Plant Register Tag Validation


// +-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-
// Build Validation

// Firmware Version
	#if (FirmwareVersion_Int != 3541)
	#error "Installed PMAP is constructed with the incorrect firmware version."
	#endif

// Manual Inclusion
	// Manual is included.

// Custom Name Inclusion
	// Custom names are not included.

// Asset XML Code
	#if (AssetXmlCode != 0x00001234)
	#error "Installed PMAP is constructed with the incorrect Asset XML."
	#endif


// +-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-
// Register Validation


// Register Group: Meter Run 1
    #if ( \
         (m32_FR_FR1_Holding_Temperature                                         != 0x21101105) || \
         (m32_FR_FR1_Config_VolumeUnits                                          != 0x21101201) || \
        0)
    #error "Register DLL error detected."
    #endif

// Register Group: Daily <Archive>
    #if ( \
         (m32_MM_MC_Info_FirmwareVersion                                         != 0x10000101) || \
        0)
    #error "Register DLL error detected."
    #endif

// Register Group: Totals
    #if ( \
         (m32_FR_FR1_Accum_Volume                                                != 0x21104101) || \
         (m32_FR_FR1_Accum_Energy                                                != 0x21104102) || \
        0)
    #error "Register DLL error detected."
    #endif

