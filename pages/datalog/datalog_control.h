// The datalog pages' cycle without the window: when a refresh is asked for,
// the datalog document's reads (the mission pages, then the datalog pages
// that hold the mission's records), the progress, the decode once the last
// page arrived, a save served by the read it asked for, and, for the archive,
// the rest of the memory behind a read with samples from a recorder on a line.
#pragma once

#include <optional>
#include <string>

#include "link/command_queue.h"
#include "mission/datalog_document.h"
#include "pages/common/pages_layer.h"

namespace kt43x {

// Control numbers of both datalog pages.
namespace datalog_ctrl {
inline constexpr int kGraphFrame = 1000, kRefresh = 1010, kProgress = 1052;
inline constexpr int kCelsius = 1055, kFahrenheit = 1056, kSave = 1057, kPrint = 1072, kMarkers = 1073;
inline constexpr int kZoomIn = 1074, kZoomOut = 1075, kShowAll = 1076, kFitThresholds = 1078;
inline constexpr int kCursorValue = 1059, kCursorTime = 1060, kCursorSample = 1088, kRange = 1089;
inline constexpr int kHighest = 1063, kLowest = 1064, kSerial = 1066;
inline constexpr int kChannels[4] = {1099, 1100, 1101, 1102};  // KT431: Temperature, ADC 1, ADC 2, ADC 3
// Beyond the original: the statistics panel, the PDF button and the archive's word on the last read.
inline constexpr int kStatistics = 1400, kSavePdf = 1401, kArchiveStatus = 1403;
// Beyond the original: Save as EPCIS.
inline constexpr int kSaveEpcis = 1410;
}  // namespace datalog_ctrl

class DatalogControl {
public:
    DatalogControl(CommandQueue& queue, bool kt431);

    void request_refresh() { refresh_ = true; }
    // The file is written right after the read this asks for has been decoded.
    void request_save(std::string path);
    // Save as EPCIS: the same read with the alarm log behind it.
    void request_epcis_save(std::string path);

    // One tick: queues the reads when a refresh is asked for and none is on
    // its way, the datalog pages once the mission's count is in; decodes when
    // the last page arrived. True when it decoded.
    bool refresh_cycle();
    // The progress bar: datalog pages in so far, out of log_pages().
    int progress() const;
    // The datalog pages of the read on its way, or of the last one.
    int log_pages() const { return document_.log_pages(); }
    bool reading() const { return phase_ != Phase::Idle; }

    // The last mission decoded with points to show (a KT431 without channels keeps the one before).
    const Mission& mission() const { return document_.mission(); }
    bool has_decoded() const { return document_.has_mission(); }
    // KT431: the channel enables the last read found.
    std::uint8_t channel_enables() const { return document_.channel_enables(); }
    // The path of a save the last decode served, once.
    std::optional<std::string> take_save();
    // The path of an EPCIS save the last decode served, with the mission and its alarm log, once.
    struct EpcisSave {
        std::string path;
        Mission mission;
    };
    std::optional<EpcisSave> take_epcis_save();

    // After each decoded read with samples from a recorder on a line, the
    // pages it did not bring are read too, to make the whole memory image.
    void complete_images(bool on) { complete_images_ = on; }
    bool completing() const { return completion_.has_value(); }
    // The whole image of the last read so completed, once.
    std::optional<DeviceMemoryImage> take_whole_image();

private:
    // Idle, then the mission pages on their way, then the datalog pages, and
    // for an EPCIS save the alarm log.
    enum class Phase { Idle, Mission, Log, Alarms };

    void decode();
    void step_completion();

    CommandQueue& queue_;
    datalog::DatalogDocument document_;
    Phase phase_ = Phase::Idle;
    bool refresh_ = false;
    bool save_ = false;
    bool save_due_ = false;
    std::string save_path_;
    std::optional<std::string> epcis_path_;  // asked for, served by the next read
    std::optional<EpcisSave> epcis_due_;
    PageRead alarms_{page::kAlarmLogFirst, page::kAlarmLogLast};
    bool complete_images_ = false;
    std::optional<ImageCompletion> completion_;
    std::optional<DeviceMemoryImage> whole_;
};

}  // namespace kt43x
