object Form1: TForm1
  Left = 0
  Top = 0
  Caption = 'QUNLYX demonstration'
  ClientHeight = 300
  ClientWidth = 480
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Title: TQUNLYXLabel
    Left = 16
    Top = 8
    Width = 65
    Height = 17
    LabelStyle = lsRaised
    Caption = 'Prices and places'
  end
  object OfficeTime: TQUNTimeStatusLabel
    Left = 176
    Top = 128
    Width = 65
    Height = 17
    KeyName = 'Australia/Sydney'
    DisplayName = '(UTC+10:00) Sydney'
  end
  object Rule: TQUNHLine
    Left = 16
    Top = 160
    Width = 150
    Height = 2
  end
  object UnitPrice: TQUNCurrEdit
    Left = 16
    Top = 32
    Width = 121
    Height = 21
    TabOrder = 0
    Value = 1995
    MinValue = 0
    MaxValue = 0
  end
  object Total: TQUNCurrencyEdit
    Left = 16
    Top = 64
    Width = 121
    Height = 21
    TabOrder = 1
    Value = 12345678c
  end
  object Rate: TQUNFloatEdit
    Left = 16
    Top = 96
    Width = 121
    Height = 21
    TabOrder = 2
    Value = 0.075
  end
  object Office: TQUNTZComboBox
    Left = 16
    Top = 128
    Width = 145
    Height = 21
    TabOrder = 3
    DropDownCount = 16
    KeyName = 'Australia/Sydney'
    DisplayName = '(UTC+10:00) Sydney'
    StandardName = 'Australian Eastern Standard Time'
    DaylightName = 'Australian Eastern Daylight Time'
  end
  object Quantity: TQUNFloatSpinEdit
    Left = 16
    Top = 176
    Width = 121
    Height = 21
    TabOrder = 4
    Increment = 1.0
  end
  object Weights: TQUNVectorEdit
    Left = 176
    Top = 176
    Width = 250
    Height = 33
    TabOrder = 5
    Values = '0;0;0'
  end
  object Calc: TQUNCalculator
    Title = 'QUN Calc'
  end
  object Oven: TQUNTempConvertor
    Value = 1.0
    Decimals = 4
  end
  object Stats: TQUNDescStats
  end
end
