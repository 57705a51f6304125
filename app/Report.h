#pragma once
// The JSON summary of a run (--report FILE), built from the live session.

#include <string>
#include <vector>

namespace gatehop {

class GameSession;

// Per-frame wall-clock durations of a run, for the frame-time fields.
class FrameTimes {
public:
    void Add(double ms) { m_ms.push_back(ms); }
    double MaxMs() const;
    double MedianMs() const;

private:
    std::vector<double> m_ms;
};

// The report as JSON text (pretty-printed, keys sorted).
std::string BuildReport(const GameSession& session, const FrameTimes& times);
// Writes the report atomically; false (and `error`) on failure.
bool WriteReport(const std::string& file, const std::string& json, std::string* error);

}  // namespace gatehop
