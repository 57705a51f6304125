#pragma once
// The JSON summary of a run (--report FILE), built from the live session.

#include <cstdint>
#include <string>
#include <vector>

namespace gatehop {

class GameSession;

// Per-frame wall-clock durations of a run, for the frame-time fields. The
// maximum is kept exactly, the percentiles come from a histogram of bins 1%
// wide (from 0.1 us up), so a run of any length holds the same few kilobytes.
class FrameTimes {
public:
    FrameTimes();
    void Add(double ms);
    int64_t Count() const { return m_count; }
    double MaxMs() const { return m_maxMs; }
    // The time that `fraction` (0 to 1) of the frames took at most, at most 1%
    // above the exact figure and never above the maximum; 0 without frames.
    double PercentileMs(double fraction) const;
    double MedianMs() const { return PercentileMs(0.5); }

private:
    std::vector<int64_t> m_bins;
    int64_t m_count = 0;
    double m_maxMs = 0;
};

// The report as JSON text (pretty-printed, keys sorted).
std::string BuildReport(const GameSession& session, const FrameTimes& times);
// Writes the report atomically; false (and `error`) on failure.
bool WriteReport(const std::string& file, const std::string& json, std::string* error);

}  // namespace gatehop
