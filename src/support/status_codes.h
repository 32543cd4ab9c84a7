// Status codes: 0 is success; every other value is the id of the message text that describes the
// failure (see message_table). Callers pass a status on unchanged or hand it to the message routine.
#pragma once

constexpr int kStatusOk = 0;
constexpr int kStatusMissingFileName = 264;          // "Missing file name."
constexpr int kStatusPathGroup = 10960;              // a path names a path group or holds '<'
constexpr int kStatusOutOfMemory = 15002;            // "%EInsufficient memory."
constexpr int kStatusFloatingPointText = 15003;      // "%EFloating point '%s'."
constexpr int kStatusEndOfInput = 15007;             // end of input / short read
constexpr int kStatusBadStringLength = 15009;        // negative length of a stored string
constexpr int kStatusBadFileName = 15010;            // wildcards or reserved characters in a file name
constexpr int kStatusWriteFailedNegative = 15022;
constexpr int kStatusWriteFailedMinusOne = 15023;
constexpr int kStatusEmptyFileName = 15038;
constexpr int kStatusAlreadyReported = 15055;        // failed and already shown; never shown again
constexpr int kStatusStoppedByUser = 15056;          // Esc
constexpr int kStatusTextStoredAside = 15060;        // the failure's text waits in the run or math slot
constexpr int kStatusTextAndCodeStored = 15061;      // text and code wait in the math-error slot
constexpr int kStatusFloatingPointPending = 15071;   // only inside a math-error slot
constexpr int kStatusFpMathError = 15099;
constexpr int kStatusFpInvalid = 15100;
constexpr int kStatusFpDenormal = 15101;
constexpr int kStatusFpZeroDivide = 15102;
constexpr int kStatusFpOverflow = 15103;
constexpr int kStatusFpUnderflow = 15104;
constexpr int kStatusFpInexact = 15105;
constexpr int kStatusFpUnemulated = 15106;
constexpr int kStatusFpNegSqrt = 15107;
constexpr int kStatusFpStackOverflow = 15108;
constexpr int kStatusFpStackUnderflow = 15109;
constexpr int kStatusFpUnknown = 15111;              // also an unexpected exception inside a device load
constexpr int kStatusFpMultipleFaults = 15112;
constexpr int kStatusAccessViolation = 15159;
constexpr int kStatusCLibraryBase = 15950;           // 15950 + errno: the C library's text for errno
constexpr int kStatusFileNotFound = kStatusCLibraryBase + 2;   // 15952 (ENOENT)
constexpr int kStatusAccessDenied = kStatusCLibraryBase + 13;  // 15963 (EACCES)
constexpr int kStatusOpenFailedNoErrno = 15974;
constexpr int kStatusWriteFailed = 15978;

// SPICE dialect ids (also message ids of the dialect names).
constexpr int kDialectFirst = 19601;
constexpr int kDialectPSpice = 19602;
constexpr int kDialectNone = 19607;

// ---- Text and binary streams, sectioned files, file headers ----
constexpr int kStatusUnrecognizedFormat = 5355;      // "%EThis File is not a recognizable format."
constexpr int kStatusBadFormat = kStatusBadStringLength;  // 15009 "%EBad format in loading file '%s'."
// A text longer than the 2-byte length of a binary string record can hold (32,767 bytes); nothing of
// it is written.
constexpr int kStatusStringTooLong = 15011;
// A protected (enciphered) text file; the decoder is not available, so its text is not read.
constexpr int kStatusProtectedFile = 15012;
constexpr int kStatusInvalidArgument = kStatusCLibraryBase + 22;  // 15972 (EINVAL)
constexpr int kStatusNoSpace = kStatusWriteFailed;                // 15978 (ENOSPC)

// SPICE dialect ids, continued.
constexpr int kDialectSpice2G = 19601;
constexpr int kDialectSpice3 = 19603;
constexpr int kDialectHSpice = 19604;
constexpr int kDialectOndxSpice = 19605;
constexpr int kDialectAmbiguous = 19606;

// Expansion lists (bus labels, plot expressions); the message's argument is the expanded text.
constexpr int kStatusListValueMissing = 5500;      // a comma ends the list
constexpr int kStatusListSeparatorMissing = 5501;  // an item runs on into something that is no comma
constexpr int kStatusListBracketMissing = 5502;    // a '[' without its ']'

// ---- message routine ----
constexpr int kMsgFileNotFound = 15022;              // "%EFile not found '%s'."

// ---- file utilities ----
constexpr int kStatusFileNameInUse = 13510;          // "%EThat file name is already in use.\n%s."

// ---- Expression evaluation ----
// An operation code that has no action (a malformed or unfinished code list); its message is 29902.
constexpr int kStatusNoAction = 1;
constexpr int kStatusEvalStackOverflow = 10444;    // the run's evaluation stack is full
// A function whose evaluation belongs to a later part of the program (running functions, stored
// results, Fourier windows).
constexpr int kStatusNotAvailableYet = 29901;
constexpr int kStatusCannotEvaluate = 29902;       // the message of kStatusNoAction
constexpr int kStatusNoRunToEvaluate = 29903;      // a header without a run has code that needs one

// ---- Expression compiler ----
// Warning: a word such as R1 or V3 was read as a number where the expression could have named a
// device; arguments: the word, its value, the expression.
constexpr int kMsgNumberForDeviceName = 29904;

// ---- Symbolic derivatives ----
// An operation without a derivative rule; its message takes the operation's text.
constexpr int kStatusNoDerivativeRule = 870;          // "Unable to calculate the derivative of %s."
// The derivative tree reached the size limit of the preferences; callers show 10592.
constexpr int kStatusDerivativeTooLarge = 10591;
constexpr int kMsgDerivativeTooLarge = 10592;         // "%EThe symbolic derivative has exceeded ..."
constexpr int kMsgInvalidDerivativeVariable = 29910;  // "'%s' is not a valid differentiation variable."
constexpr int kMsgNoDerivativeVariable = 29911;       // "Can't find a valid differentiation variable."

// ---- Model catalogue: parameter and LEVEL checks ----
constexpr int kMsgParamNotPositive = 14070;      // check class '+': "%E%s=%g Value must be greater than zero."
constexpr int kMsgParamNegative = 14071;         // 'G': value >= 0
constexpr int kMsgParamNotFraction = 14072;      // '1': 0 to 1
constexpr int kMsgParamNot0To3 = 14073;          // '3': 0 to 3
constexpr int kMsgParamNot1To3 = 14074;          // 'L': 1 to 3
constexpr int kMsgParamNotState = 14075;         // 'D': a digital state character or none
constexpr int kMsgLevelChangeLosesModel = 14064;   // the question before a LEVEL that changes the model type
constexpr int kMsgMosfetLevelList = 14076;       // "%ELEVEL must be %s" with every MOSFET LEVEL value
constexpr int kMsgMosfetLevel1To3 = 14077;       // "%ELEVEL must be 1,2 or 3"
constexpr int kMsgThermalLevelList = 14078;      // the thermal MOSFET LEVEL values
constexpr int kMsgNonThermalLevelList = 14079;   // the other MOSFET LEVEL values
constexpr int kMsgBipolarLevel = 14080;          // "%ELEVEL must be 1, 2, 21, 500 or 501"
constexpr int kMsgThermalBipolarModel = 14081;   // a thermal transistor row with a model of no thermal level
constexpr int kMsgNonThermalBipolarLevel = 14082;   // a transistor row that is not thermal given a thermal LEVEL
constexpr int kMsgDiodeLevel1Or2 = 14083;        // "%ELEVEL must be 1 or 2"
constexpr int kMsgDiodeLevel = 14084;            // "%ELEVEL must be 1, 2, 4 or 200"
constexpr int kMsgParamNot1To4 = 14085;          // '4': 1 to 4

// ---- BSIM3 model check and temperature update ----
constexpr int kMsgBsim3K1WithK2 = 13680;          // "%Wk1 should be specified with k2 in model '%s'.\n"; 13681 to 13687 follow
constexpr int kMsgBsim3ParamCheckFirst = 14500;   // the parameter check of one instance after binning,
constexpr int kMsgBsim3ParamCheckLast = 14561;    //   each naming the parameter and its value
constexpr int kMsgEffectiveLengthNotPositive = 14548;   // "%EThe effective channel length is %g. It must be positive."
constexpr int kMsgEffectiveWidthNotPositive = 14549;   // "%EThe effective channel width is %g. It must be positive."
constexpr int kMsgBsim3LeffCvNotPositive = 14550; // "... for C-V is %g ..."
constexpr int kMsgBsim3WeffCvNotPositive = 14551;
constexpr int kMsgBsim3NgateNotPositive = 14562;  // "%ENGATE = %g. It must be positive."

// ---- Formula texts (texts that mix plain text and formulas) ----
// The messages of a formula text that cannot be read; each becomes the whole output.
constexpr int kMsgFormulaMissingEnd = 29920;       // "Missing ending '%c'." (the closing delimiter)
constexpr int kMsgFormulaMissingQuote = 29921;     // "Missing '\"'"
constexpr int kMsgFormulaIfMissingParen = 29922;   // "Missing '(' after if"
constexpr int kMsgFormulaIfMissingComma = 29923;   // "Missing ',' for if"
constexpr int kMsgFormulaIfMissingClose = 29924;   // "Missing ')' for if"
constexpr int kMsgFormulaStrMissingParen = 29925;  // "Missing '(' after str"
constexpr int kMsgFormulaStrMissingClose = 29926;  // "Missing ')' for str"
constexpr int kMsgFormulaUnknown = 29927;          // "Unknown '%c'" (the character)

// ---- Value lists of a run ----
constexpr int kStatusMissingParameter = 15040;       // "%EMissing parameter."

// ---- Simulation options and controlled-source references ----
constexpr int kMsgCantFindSource = 10799;          // "%ECan't find the source '%s'."
constexpr int kMsgMethodGearOrTrap = 11895;        // METHOD value not EULER, GEAR or TRAP
constexpr int kMsgMissingOptionValue = 11896;      // "%EMissing value for '%s'."
constexpr int kMsgBadOptionValue = 11897;          // "%EBad value following %s."
constexpr int kMsgOptionsInMacro = 11898;          // warning: .OPTIONS on a macro or subcircuit level
constexpr int kMsgExpectingAfter = 11901;          // "%EExpecting '%s' to follow '%s'."
// A value outside the option's limits; arguments: the keyword, the minimum and the maximum.
constexpr int kMsgOptionOutOfRange = 29960;
constexpr int kMsgOptionOutOfRangeOrZero = 29961;  // the same for an option that 0 switches off
// ---- Model lists, model libraries and tolerances ----
constexpr int kStatusLibraryNotFound = 15022;        // "%EFile not found '%s'." (the completed path)
constexpr int kStatusCannotAccess = 15023;           // "%ECannot access '%s'." (not a regular file)
constexpr int kMsgMissingModel = 10834;              // "%EMissing model statement '%s'."
constexpr int kMsgBinnedModelMissing = 10901;        // "%EMissing model statement '%s' L=%g W=%g. Found Similar Matches."
constexpr int kMsgIllegalUseOf = 11852;              // "%EIllegal use of '%s'." (a tolerance before any value)
constexpr int kMsgToleranceNumberRange = 11863;      // "%E<%s #> must be in range of 0 to 99." (LOT/DEV)
constexpr int kMsgDuplicateModel = 29970;            // "%EModel '%s' is defined more than once."
constexpr int kMsgUnknownModelType = 29971;          // "%EUnknown model type '%s'."
constexpr int kMsgBadModelStatement = 29972;         // "%EError in .MODEL '%s': %s" (name, reader's text)
constexpr int kMsgModelStatementWarning = 29979;     // "%WIn .MODEL '%s': %s" (name, what was read past)
constexpr int kMsgLibrarySectionMissing = 29981;     // "%ELibrary section '%s' not found in '%s'." (section, file)
constexpr int kMsgNothingPrinted = 29984;            // "%WNo .PRINT %s line: ..." (the analysis word)
constexpr int kMsgCantUseVariable = 13781;           // "%ECan't use '%s' variable in '%s'." (the value, the text)
constexpr int kMsgOptionTempNotRead = 29983;         // "%W.OPTIONS TEMP=%s ..." (the value)
constexpr int kStatusTooManySeriesTerms = 29982;      // "%ESERIES and PROD take at most 1000000 terms in one evaluation."
constexpr int kMsgMissingAkoParent = 29973;          // "%ECan't find the AKO model '%s' of '%s'."
constexpr int kMsgAkoLoop = 29974;                   // "%EThe AKO models of '%s' refer to each other."
constexpr int kMsgAkoTypeMismatch = 29975;           // "%EThe AKO model '%s' is not of type %s."
constexpr int kMsgBinaryLibrary = 29976;             // "%EThe binary model library '%s' cannot be read."

// ---- Text sources, the include stack and conditional blocks of netlist text ----
constexpr int kMsgTooManyIncludes = 10907;   // "%EToo many .includes."
constexpr int kMsgStrayEnds = 10931;         // "%E.Ends statement Found outside of a .Subckt."
constexpr int kMsgUnexpectedElse = 11350;    // "%EAn unexpected .ELSE has been found."
constexpr int kMsgUnexpectedElif = 11351;    // "%EAn unexpected .ELIF has been found."
constexpr int kMsgUnexpectedEndif = 11352;   // "%EAn unexpected .ENDIF has been found."
constexpr int kMsgMissingEndif = 11353;      // "%EA .ENDIF statement is missing for a .IF condition."
constexpr int kMsgTooManyIfs = 11354;        // "%EToo many nested .IF statements are present."
// ---- Define table and symbol substitution ----
constexpr int kMsgDefineRecursive = 10868;        // "%EStatement is Recursive."
constexpr int kMsgDefineExpectingParen = 10880;   // "%EExpecting '(' to follow '%s'."
constexpr int kMsgDefineTooComplex = 10881;       // "%EStatement too complex."
constexpr int kMsgDefineMissingName = 10882;      // "%EMissing identifier in %s."
constexpr int kMsgDefineParamCount = 10884;       // "%EParameter count mismatch."
constexpr int kMsgDefineDuplicate = 10885;        // "%EDuplicate statement '%s'."
constexpr int kMsgDefineIllegalChar = 10886;      // "%EIllegal character in %s identifier"
constexpr int kMsgDefineMissingBrace = 10890;     // "%EMissing '}' in %s."
constexpr int kMsgDefineNameInUse = 10936;        // "%EThe NAME in a %s statement is already used ..."
constexpr int kMsgExpecting = 11900;              // "%EExpecting '%s'."
constexpr int kMsgExtraText = 11903;              // "%EExtra text '%.200s' found."
constexpr int kMsgLotMissing = 19891;             // "%EMissing LOT keyword in .define statement."
constexpr int kMsgLotNotConstant = 19892;         // "%EUse of LOT='%%' with a define statement ..."
constexpr int kMsgDefineIllegalName = 19893;      // "%EIllegal identifier in %s statement."
constexpr int kMsgLotWithParameters = 19894;      // "%EThe LOT keyword is not available for use ..."
// ---- Sparse matrix ----
constexpr int kStatusMatrixNegativeSize = 101;  // a matrix asked for with a negative size or index
constexpr int kStatusMatrixSingular = 15051;    // "%EMatrix is singular."

// ---- Matrix set-up and device loading ----
// A device family loaded a different number of matrix elements than it reserved at set-up.
constexpr int kStatusReservationMismatch = 29980;  // "%EThe %s devices load matrix elements they did not reserve."
// ---- Reading a SPICE text ----
constexpr int kMsgIncorrectPathFormat = 10947;   // "%EIncorrect .Path format. The keyword DATA, LIB or DOC..."
constexpr int kMsgMissingQuotes = 15047;   // "%EMissing Quotes in %s."

// ---- Newton iteration and operating point ----
constexpr int kStatusFailedToConverge = 14190;  // "%EFailed to converge in specified number of iterations at time=%g."

// ---- Passive devices and independent sources ----
constexpr int kMsgNeedTwoValues = 10622;           // "%ENeed at least two values for '%s'."
constexpr int kMsgIllegalValue = 10635;            // "%EIllegal value '%.1000s'."
constexpr int kMsgCouplingNotFound = 10802;        // "%EError in coupling device. Inductor %s not found."
constexpr int kMsgCouplingTwice = 10803;           // "%EError in coupling device. Inductor %s found more than once."
constexpr int kMsgCouplingTooMany = 10804;         // "%EError in coupling device. Too many inductors."
constexpr int kMsgCouplingMissingK = 10806;        // "%EError in coupling device. Missing K value."
constexpr int kMsgCouplingOneInductor = 10808;     // "%EError in coupling device. Must have more than one ..."
constexpr int kMsgCouplingCrossLinked = 10809;     // "%EError in coupling device. Cross linked %s %s."
constexpr int kMsgCouplingAlreadyCoupled = 10810;  // "%EError in coupling device. '%s' '%s' already coupled."
constexpr int kMsgCouplingMissingNames = 10811;    // "%EError in coupling device. Missing inductor names."
constexpr int kMsgAlreadyDcValue = 10839;          // "%EAlready have a DC value."
constexpr int kMsgCoreTurns = 10848;               // "%ENumber of turns must be >=1.0"
constexpr int kMsgKValueRange = 29930;             // "%EK value must be >= -1.0 and <= 1.0."
// ---- Diode family ----
constexpr int kMsgAreaMustBePositive = 10840;   // "%EArea must be positive."
// ---- Controlled sources and switches ----
constexpr int kMsgPolyBadNode = 10791;              // "%EBad controlling node '%s' in source."
constexpr int kMsgPolyTooManyDimensions = 10792;    // "%EToo many dimensions in source."
constexpr int kMsgPolyMissingNode = 10793;          // "%EMissing controlling node in source."
constexpr int kMsgPolyBadLabel = 10794;             // "%EBad label or too few labels in source."
constexpr int kMsgPolyTooManyCoefficients = 10795;  // "%EToo many coefficients in source."
constexpr int kMsgPolyNeedsBraces = 10798;          // "%EExpressions used in poly coefficients require ..."
constexpr int kMsgPolyValueSyntax = 10800;          // "%EVALUE syntax can be used on E and G devices only."
// ---- Time-domain sources ----
constexpr int kMsgPwlMissingValue = 10621;         // "%EMissing vn value in PWL."
constexpr int kMsgPwlMissingFor = 10624;           // "%EMissing FOR value in PWL."
constexpr int kMsgPwlExpectingFor = 10625;         // "%EExpecting FOR or FOREVER in PWL."
constexpr int kMsgPwlEndRepeatBefore = 10626;      // "%EENDREPEAT before REPEAT in PWL"
constexpr int kMsgPwlMissingEndRepeat = 10627;     // "%EMissing ENDREPEAT in PWL."
constexpr int kMsgPwlMissingTimeScale = 10629;     // "%WMissing Value after TIME_SCALE_FACTOR."
constexpr int kMsgPwlMissingValueScale = 10630;    // "%EMissing Value after VALUE_SCALE_FACTOR."
constexpr int kMsgPwlEmptyRepeat = 10632;          // "%EEmpty REPEAT ENDREPEAT block in PWL."
constexpr int kMsgPwlZeroTimeScale = 10633;        // "%ETIME_SCALE_FACTOR can not be zero."
// ---- Transient time loop ----
// The step fell below the minimum: the run restarts at T=0 with raised limits (automatic retry) or
// fails after the message.
constexpr int kStatusTimeStepTooSmall = 13542;  // "%EInternal time step too small in transient analysis."
// ---- Start-up switches and batch runs ----
constexpr int kMsgCommandLineError = 10150;     // "%EError in command line '%s'."
constexpr int kMsgCantFindLabel = 29940;        // "%ECan't Find LABEL %s" (the label of a GOTO)
constexpr int kMsgBatchReportProtected = 29941; // "%EThe batch report '%s' would overwrite ..."
constexpr int kMsgQuitQuestion = 14063;         // "Quit Ondrix?"
constexpr int kMsgSaveChangesIn = 13556;        // "Save changes in '%s'?" (the document's file name)
constexpr int kMsgReloadChangedFile = 13516;    // "The file %s has been modified outside ... reload it?"
constexpr int kMsgReloadChangedFileLosing = 13517;   // the same for a document with changes of its own
constexpr int kMsgSchematicWindowsUnavailable = 31500;  // "%EThe windows of schematic circuits are not available yet ..."
constexpr int kMsgBatchRunnerMissing = 29942;   // "%ECircuit files cannot be simulated ..." ('%s' the file)

// ---- own time sources ----
constexpr int kMsgIllegalSourceValue = 10636;   // "%EIllegal value '%s' in spice source.\nValue must be greater than 0."
constexpr int kMsgMustSpecifyFileName = 15038;  // "%EMust specify filename."
constexpr int kMsgInvalidFileName = 15010;      // "%EInvalid File name. '%s'"
// ---- end: own time sources ----
// ---- Circuit documents ----
constexpr int kStatusUnknownException = 15053;   // "%EUnknown"
constexpr int kMsgNeedsSineSource = 10500;       // "%ECircuit must have a Voltage Source or Current Source ..."
constexpr int kMsgNeedsLoopGainProbe = 11232;    // "%ECircuit must have a Loop Gain Probe component."
constexpr int kMsgCannotAccessFile = 15023;      // "%ECannot access '%s'."

// ---- limits and dispatch ----
constexpr int kStatusFailedUnreported = 15057;   // failed quietly; the caller reports it if it must
// ---- end: limits and dispatch ----
// ---- batch analyses ----
constexpr int kMsgAnalysisNotAvailable = 29943;   // "%EThe %s analysis cannot be run by this program yet."
// ---- end: batch analyses ----
// ---- periodic steady state ----
constexpr int kMsgPSSLargeCircuit = 2680;   // "%WUsing PSS with a circuit this large may run very slowly. ..."
constexpr int kMsgPSSDigital = 15084;       // "%EPSS can not be run with circuits containing digital elements."
// The snapshot (Probe/Retrieve) file.
constexpr int kMsgObsoleteDataFile = 5360;          // "%EObsolete data file, please rerun the simulation."
constexpr int kMsgSnapshotPastEnd = 13519;          // "%ETried reading past the end of the file '%s'."
constexpr int kMsgSnapshotRecordMismatch = 13520;   // "%EThe data within the Probe/Retrieve file does not match ..."
constexpr int kMsgRetrieveOneCase = 31486;          // "%ERetrieve replays a run of one case ..."
constexpr int kMsgRetrieveNoNoise = 31487;          // "%ERetrieve cannot replay the noise ..."
constexpr int kMsgPSSNoIterations = 31495;  // "%EThe periodic steady state needs at least one iteration ..."
// ---- end: periodic steady state ----
// ---- expression name lists ----
constexpr int kStrGlobalSettingsMenu = 20804;     // "&Global Settings" (the option variables' popup)
// ---- end: expression name lists ----
// ---- stored results ----
constexpr int kMsgArrayOutOfBounds = 10443;      // "%EAn attempt was made to access the array variable %s outside its bounds."
constexpr int kMsgArrayTooComplex = 10450;       // "%EThe Array reference produces an expression that is too complex."
constexpr int kMsgBranchDesignator = 10457;      // "%EThe designator for the branch selection operator (@) must be ..."
constexpr int kMsgBranchNested = 10458;          // "%EBranch selection operators (@) cannot be nested."
constexpr int kMsgMeasureParameterCount = 10463; // "%EThe wrong number of parameters are specified in the measurement call."
constexpr int kMsgMeasureChangedInRun = 10464;   // "%EThe variables referenced in a .Measure statement can not be ..."
// .MEASURE statements and measure blocks.
constexpr int kMsgMeasureExtraText = 11021;           // "%EExtra text '%s' found in a .Measure statement."
constexpr int kMsgMeasureParamRange = 11022;          // "%EA Param measure can not use the From or To keywords."
constexpr int kMsgMeasureRecursive = 11023;           // "%EThe .Measure '%s' is recursive."
constexpr int kMsgMeasureNoFunction = 11024;          // "%EThe .Measure statement does not have a function ..."
constexpr int kMsgMeasureOnePerSide = 11025;          // "%E... only have one '%s' for a TRIG or a TARG keyword."
constexpr int kMsgMeasureOneEdgePerSide = 11026;      // "%EA .Measure can only have a single CROSS, RISE, ..."
constexpr int kMsgMeasureOnlyOne = 11027;             // "%ECan only have one '%s' in a .Measure statement."
constexpr int kMsgMeasureMissing = 11028;             // "%EMissing '%s' for '%s' in the .Measure statement."
constexpr int kMsgMeasureOneEdgeFind = 11029;         // "%EA .Measure using a FIND/WHEN function can only ..."
constexpr int kMsgMeasureOneEdgeAfterAt = 11030;      // the same text after an AT
constexpr int kMsgMeasureNotWithAt = 11031;           // "%ECan't have '%s' with an AT."
constexpr int kMsgMeasureOnePerFind = 11032;          // "%E... only have one '%s' for a FIND/WHEN function."
constexpr int kMsgMeasureFindWithDerivative = 11033;  // "%E... can not have a FIND with a DERIVATIVE function."
constexpr int kMsgMeasureFindAfterWhen = 11034;       // "%EThe .Measure statement can not have a FIND after a WHEN."
constexpr int kMsgMeasureNoValue = 11035;             // "%ECould not find a value."
constexpr int kMsgMeasureBlockUnclosed = 11037;       // "%EThe .BEGIN_MEASURE is missing the corresponding ..."
constexpr int kMsgMeasureBlockNoMain = 11038;         // "%EThe name specified in the .BEGIN_MEASURE line must ..."
constexpr int kMsgEndMeasureUnmatched = 11039;        // "%EThe .END_MEASURE is missing the corresponding ..."
constexpr int kMsgReservedSymbol = 10889;             // "%EIllegal use of reserved variable or symbol, '%s'."
constexpr int kMsgCantFindWaveform = 10435;      // "%ECan't find waveform '%s' in '%s'."
constexpr int kStatusNotFound = 15058;           // a performance function found no result
// ---- end: stored results ----
// ---- DC sweep ----
constexpr int kMsgSourceNotFound = 13530;         // "%ESource not found."
constexpr int kMsgMissingParenthesis = 13582;     // "%EMissing ')'."
constexpr int kMsgFormatError = 13583;            // "%EFormat error."
constexpr int kMsgUnknownModelParameter = 13584;  // "%EUnknown model parameter."
constexpr int kMsgLogSigns = 13585;               // "%EIn log stepping, from and to must have the same sign."
constexpr int kMsgLogStep = 13586;                // "%EIn log stepping, step can not be 0.0 or 1.0 ..."
constexpr int kMsgLogZero = 13587;                // "%EIn log stepping, from or to can not be 0.0."
constexpr int kMsgFailedToConvergeAt = 14192;     // "%EFailed to converge at %g."
constexpr int kMsgNoSecondVariableInWorstCase = 16969;
constexpr int kMsgMonteCarloRunsLimited = 15000;  // "%WThe number of Monte Carlo runs has been changed to ..."
constexpr int kMsgMonteCarloPopulation = 15001;  // "%EMonte Carlo population exceeded"
constexpr int kMsgIllegalToleranceValue = 31700; // "%EThe tolerance '%s' cannot be read: %s"
constexpr int kMsgTfInputNotASource = 31701;     // "%EThe .TF statement names the input '%s', which is no ..."
constexpr int kMsgTfWithoutInput = 31702;        // "%EThe .TF statement names no input source: ..."
// The .TF and .SENS reports at a transient's operating point (results/linearised_point.h).
constexpr int kMsgLinearOutputNoNode = 31760;    // "%EThe %s output '%s' names the node '%s', which ..."
constexpr int kMsgSensOutputForm = 31761;        // "%EThe .SENS output '%s' is none of V(node), ..."
constexpr int kMsgSensWithoutOutput = 31762;     // "%EThe .SENS statement names no output: ..."
constexpr int kMsgLinearNeedsOperatingPoint = 31763;   // "%EThe %s statement needs the DC operating point ..."
constexpr int kMsgLinearNotSolved = 31764;      // "%EThe %s statement cannot be computed: the ... matrix ..."
constexpr int kMsgMonteCarloModelNotVaried = 31709;    // "%EThe Monte Carlo cases vary ... model parameter %s ..."
// The worst case of the operating point (analysis/worst_case.h).
constexpr int kMsgExcelFailed = 7500;          // "%EFailed to run Excel."
constexpr int kMsgWcNoToleranced = 16958;     // "%EMust have at least one component with initial LOT ..."
constexpr int kMsgWcNoOutput = 16959;         // "%ENeed to enter an output expression."
constexpr int kMsgWcZeroTolerances = 16961;   // "%WAll tolerances are zero so worst case output suspended."
constexpr int kMsgWcPercentOfZero = 16971;    // "%EIf the main parameter is zero, then all tolerances ..."
constexpr int kMsgWcTooManyOptimized = 31704; // "%EMaximum number of optimizable variables is %d"
constexpr int kMsgWcOutputNamesNothing = 31706; // "%EThe output expression '%s' cannot be computed: %s"

// ---- end: DC sweep ----
