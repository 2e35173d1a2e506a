#pragma once

#include <cstddef>

// The entries of the language files' message table (keys D0..D50 of [Dialog]), named by
// what they say, so that every part of the console asks for a message by one name.
namespace MessageEntry {
inline constexpr std::size_t DefaultsRestored = 0;
inline constexpr std::size_t ReadingSettings = 1;
inline constexpr std::size_t Scanning = 2;
inline constexpr std::size_t SavingSettings = 3;
inline constexpr std::size_t SendingSettings = 4;
inline constexpr std::size_t Synchronised = 5;
inline constexpr std::size_t EmptyCtDelay = 6;
inline constexpr std::size_t BadCtRatio = 7;
inline constexpr std::size_t BadPtRatio = 8;
inline constexpr std::size_t EmptyCrossover = 9;
inline constexpr std::size_t EmptyStopTime = 10;
inline constexpr std::size_t SlaveAt19200 = 11;
inline constexpr std::size_t SlaveAt115200 = 12;
inline constexpr std::size_t SlaveAddress = 13;
inline constexpr std::size_t MeasurementReceived = 14;
inline constexpr std::size_t SettingsSaved = 15;
inline constexpr std::size_t BusChanged = 16;
inline constexpr std::size_t BusChangedStatus = 17;
inline constexpr std::size_t ReplaceFileQuestion = 18;
inline constexpr std::size_t ReplaceFileCaption = 19;
inline constexpr std::size_t AcquiringData = 20;
inline constexpr std::size_t SearchingPorts = 21;
inline constexpr std::size_t UsbMarker = 22;
inline constexpr std::size_t PortNotFoundLines = 23; // four lines, 23-26
inline constexpr std::size_t PortNotFound = 27;
inline constexpr std::size_t PortOpened = 28;
inline constexpr std::size_t UsbLinkLost = 29;
inline constexpr std::size_t UsbLinkRestored = 30;
inline constexpr std::size_t AddressOutOfRange = 31;
inline constexpr std::size_t StoppedForFile = 32;
inline constexpr std::size_t NoReferenceVoltage = 33;
inline constexpr std::size_t NoReferenceCurrent = 34;
inline constexpr std::size_t NoAngle = 35;
inline constexpr std::size_t NoAnswerSinceTestTime = 36;
inline constexpr std::size_t LogCannotOpen = 37;
inline constexpr std::size_t LogColumnsDiffer = 38;
inline constexpr std::size_t LogWriteFailed = 39;
inline constexpr std::size_t LogAppendQuestion = 40;
inline constexpr std::size_t LogLinesSkipped = 41;
inline constexpr std::size_t NotALog = 42;
inline constexpr std::size_t LogStatus = 43;
inline constexpr std::size_t LogRows = 44;
inline constexpr std::size_t LoggingStopped = 45;
inline constexpr std::size_t EveryResult = 46;
inline constexpr std::size_t DurationOff = 47;
inline constexpr std::size_t NoTrace = 48;
inline constexpr std::size_t TrendTitle = 49;
inline constexpr std::size_t LogRowsOutOfOrder = 50;
} // namespace MessageEntry

// The entries of the hint table (keys Hint0..Hint31 of [Hint]) said other than as a tooltip.
namespace HintEntry {
inline constexpr std::size_t RecordingComplete = 15;
inline constexpr std::size_t PublishingTo = 20; // %1 where, %2 as which instrument
inline constexpr std::size_t NotPublishing = 21;
inline constexpr std::size_t PublishingFailed = 22; // %1 why
// A view's context menu.
inline constexpr std::size_t CopyImage = 24;
inline constexpr std::size_t SaveImagePng = 25;
inline constexpr std::size_t SaveImageSvg = 26;
inline constexpr std::size_t SaveImagePdf = 27;
// An open button's list of recent files while it has none.
inline constexpr std::size_t NoRecentFiles = 28;
// A picture of a view at a size of the user's choice.
inline constexpr std::size_t SaveImageAtSize = 29;
inline constexpr std::size_t PictureSizeQuestion = 30;
inline constexpr std::size_t NotAPictureSize = 31; // %1 the text typed
} // namespace HintEntry
