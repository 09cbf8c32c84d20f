object Form1: TForm1
  Left = 0
  Top = 0
  Caption = 'QUNLYX data-aware demonstration'
  ClientHeight = 240
  ClientWidth = 420
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Station: TQUNDBLabel
    Left = 16
    Top = 8
    Width = 120
    Height = 17
    DataSource = StationsSource
    DataField = 'Name'
  end
  object Opened: TQUNDbDateEdit
    Left = 16
    Top = 32
    Width = 121
    Height = 21
    TabOrder = 0
    DataSource = StationsSource
    DataField = 'Opened'
  end
  object Taken: TQUNDbDateTimeEdit
    Left = 16
    Top = 72
    Width = 160
    Height = 21
    TabOrder = 1
    DataSource = ReadingsSource
    DataField = 'Taken'
  end
  object Temperature: TQUNDbFloatEdit
    Left = 16
    Top = 104
    Width = 121
    Height = 21
    TabOrder = 2
    DataSource = ReadingsSource
    DataField = 'Temperature'
  end
  object Cost: TQUNDbCurrencyEdit
    Left = 16
    Top = 136
    Width = 121
    Height = 21
    TabOrder = 3
    DataSource = ReadingsSource
    DataField = 'Cost'
  end
  object Impedance: TQUNDbComplexEdit
    Left = 16
    Top = 168
    Width = 160
    Height = 21
    TabOrder = 4
    DataSource = ReadingsSource
    DataFieldReal = 'ImpedanceRe'
    DataFieldImaginary = 'ImpedanceIm'
  end
  object Readings: TTable
    Active = True
    DatabaseName = 'Measurements.db'
    TableName = 'Readings'
  end
  object ReadingsSource: TDataSource
    DataSet = Readings
  end
  object Stations: TQuery
    Active = True
    DatabaseName = 'Measurements.db'
    SQL.Strings = (
      'SELECT StationId, Name, Opened FROM Stations ORDER BY Name')
  end
  object StationsSource: TDataSource
    DataSet = Stations
  end
end
