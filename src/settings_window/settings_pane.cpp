/*
 * Ties each pane to its stored name, title, symbol and tint through one table, which the lookups
 * in both directions read. Adding a pane means extending the enum, this table and the list in
 * allSettingsPanes() in the same order, because panes are converted to and from row numbers.
 */
#include "settings_window/settings_pane.h"

namespace mossbit {

namespace {

struct PaneRow {
  SettingsPane pane;
  const char* raw;
  const char* title;
  Symbol symbol;
  const QColor& tint;
};

const std::array<PaneRow, 8>& rows() {
  // Row order must equal the enum's order: row() indexes by the enum's value and doesn't compare
  // the `pane` field.
  static const std::array<PaneRow, 8> table = {{
      {SettingsPane::general, "general", "General", Symbol::gear, tint::gray},
      {SettingsPane::appearance, "appearance", "Appearance", Symbol::palette, tint::pink},
      {SettingsPane::personality, "personality", "Personality", Symbol::smile, tint::orange},
      {SettingsPane::moves, "moves", "Moves", Symbol::run, tint::green},
      {SettingsPane::windows, "windows", "Windows & Dock", Symbol::windows, tint::blue},
      {SettingsPane::environment, "environment", "Environment", Symbol::wind, tint::teal},
      {SettingsPane::focus, "focus", "Focus", Symbol::moon, tint::indigo},
      {SettingsPane::holidays, "holidays", "Holidays", Symbol::partyPopper, tint::purple},
  }};
  return table;
}

const PaneRow& row(SettingsPane pane) {
  const auto i = static_cast<std::size_t>(pane);
  // A value outside the enum falls back to row 0, general, instead of reading past the array.
  return rows()[i < rows().size() ? i : 0];
}

}  // namespace

const std::array<SettingsPane, 8>& allSettingsPanes() {
  static const std::array<SettingsPane, 8> panes = {
      SettingsPane::general, SettingsPane::appearance, SettingsPane::personality, SettingsPane::moves,
      SettingsPane::windows, SettingsPane::environment, SettingsPane::focus,       SettingsPane::holidays,
  };
  return panes;
}

const char* rawValue(SettingsPane pane) { return row(pane).raw; }

std::optional<SettingsPane> settingsPaneFromRaw(std::string_view raw) {
  // Compares contents, not pointers, since `raw` is a string_view; "General" finds nothing.
  for (const PaneRow& r : rows()) {
    if (raw == r.raw) return r.pane;
  }
  return std::nullopt;
}

QString title(SettingsPane pane) { return QString::fromLatin1(row(pane).title); }

PaneIcon icon(SettingsPane pane) { return {row(pane).symbol, row(pane).tint}; }

}  // namespace mossbit
