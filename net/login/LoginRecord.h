#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The zones the player has logged in to on this device, with a level per zone, kept as JSON in the
// preference "LoginRecord". Loaded once per process on first use; every Add rewrites the preference.
class LoginRecord {
 public:
  struct Data {
    int32_t zone = 0;
    int32_t level = 0;
  };

  static const std::vector<Data>& GetAll();
  // The first record of the zone; none when there is none.
  static std::optional<Data> Get(int zone);
  // Refreshes the zone's level, or appends the record; then saves.
  static void Add(Data data);
  static void Save();
  // A stored value that is not an array of {"zone", "level"} integers keeps the records read before the
  // fault (logged); the bad value stays in the preference until the next Add rewrites it.
  static void Load();
  static void Show();
  // Forgets the loaded list (the next use loads again).
  static void Reset();

 private:
  static std::optional<std::vector<Data>> _data_list;
};
