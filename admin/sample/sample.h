#pragma once

// The sample that a new user tries the evaluation program on: a database of the a-priori test
// fixtures and trip files on its way and in its station park, entered in the database list.

#include <filesystem>
#include <string>

// What one run made; nothing that existed is replaced.
struct VSampleReport
{
    std::filesystem::path folder;
    bool database = false;
    int trips = 0;
    bool entry = false;

    // One line for the user: what was made, or that nothing was.
    std::wstring Summary() const;
};

// Makes in the folder what is missing of the sample: "sample.fdb" (the schema scripts and the
// fixture scripts, as the a-priori test database is made, with the product account allowed in
// it), and in "trips/" three main-way trips, the trip with the rail wear and two station-way trips
// of park "Парк А" of station "123". Each file appears whole or not at all. The database list
// file gets the entry "Пример;;<sample.fdb>;<trips>" under the next free number, and as the
// active entry when there is none, unless an entry names that database file already. Failures
// throw.
VSampleReport MakeSample(const std::filesystem::path& folder, const std::filesystem::path& databaseList);
