-- The example data-aware form's database, made by the build (tools/qunlyx-sqldb.cpp) as
-- build/examples/Measurements.db and as examples/Measurements.db beside the form. Declared types
-- are those that SQLite's affinity rules map to the class library's field types.
CREATE TABLE Stations (
    StationId INTEGER PRIMARY KEY,
    Name VARCHAR(40) NOT NULL,
    Latitude DOUBLE,
    Longitude DOUBLE,
    Opened DATE
);

CREATE TABLE Readings (
    ReadingId INTEGER PRIMARY KEY,
    StationId INTEGER NOT NULL REFERENCES Stations (StationId),
    Taken DATETIME NOT NULL,
    Temperature DOUBLE,
    Humidity SMALLINT,
    ImpedanceRe DOUBLE,
    ImpedanceIm DOUBLE,
    Cost CURRENCY,
    Checked BOOLEAN
);

INSERT INTO Stations VALUES (1, 'Hobart', -42.8821, 147.3272, '1998-03-01');
INSERT INTO Stations VALUES (2, 'Darwin', -12.4634, 130.8456, '2001-07-15');
INSERT INTO Stations VALUES (3, 'Alice Springs', -23.6980, 133.8807, '2004-11-30');

INSERT INTO Readings VALUES (1, 1, '2026-12-01 06:00:00', 11.5, 81, 50.0, -12.5, 4.25, 1);
INSERT INTO Readings VALUES (2, 1, '2026-12-01 12:00:00', 17.25, 64, 49.5, -12.0, 4.25, 1);
INSERT INTO Readings VALUES (3, 2, '2026-12-01 06:00:00', 26.0, 88, 75.0, 3.5, 6.10, 0);
INSERT INTO Readings VALUES (4, 3, '2026-12-01 12:00:00', 35.75, 12, 33.0, 0.25, 5.00, 1);
