// The server's alerts that wait for the player's answer (system messages of kinds 8 and 16): one
// is shown at a time and a few more wait their turn, in order; what a server sends beyond that
// is dropped with a line on standard error, so a flood of them costs the player one alert to
// answer at a time and a few in all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class AlertPane;

class ServerAlerts {
public:
    // Alerts that wait behind the one shown; later ones are dropped until these are answered.
    static constexpr size_t kMaxWaiting = 3;

    ServerAlerts();
    ~ServerAlerts();
    ServerAlerts(const ServerAlerts&) = delete;
    ServerAlerts& operator=(const ServerAlerts&) = delete;

    // Shows the text in an alert with one button, or lets it wait for the one shown.
    void Show(std::u16string text);
    // The alert shown, or null.
    AlertPane* GetShown() const;
    size_t GetWaiting() const;

private:
    struct Turns;
    // Shared with the answers of the alerts shown, which may outlive the map screen: an answer
    // heard after it is gone finds nothing to show.
    std::shared_ptr<Turns> turns_;
};
