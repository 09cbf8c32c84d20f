object QUNCalcForm: TQUNCalcForm
  Left = 300
  Top = 200
  ActiveControl = OKBtn
  BorderStyle = bsDialog
  Caption = 'QUN Calc'
  ClientHeight = 286
  ClientWidth = 212
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  KeyPreview = True
  OldCreateOrder = False
  Position = poScreenCenter
  OnCloseQuery = FormCloseQuery
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  PixelsPerInch = 96
  TextHeight = 13
  object DisplayPanel: TPanel
    Left = 0
    Top = 0
    Width = 212
    Height = 44
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 0
    object Display: TQUNLYXLabel
      Left = 8
      Top = 8
      Width = 196
      Height = 28
      Alignment = taRightJustify
      AutoSize = False
      Caption = '0'
      Color = clWindow
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -16
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentColor = False
      ParentFont = False
      ShowAccelChar = False
      LabelStyle = lsSunken
      Layout = tlCenter
    end
  end
  object MemoryPanel: TPanel
    Left = 0
    Top = 44
    Width = 212
    Height = 34
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 1
    object MemoryClearBtn: TSpeedButton
      Left = 8
      Top = 2
      Width = 46
      Height = 28
      Caption = 'MC'
      OnClick = KeyClick
    end
    object MemoryRecallBtn: TSpeedButton
      Left = 58
      Top = 2
      Width = 46
      Height = 28
      Caption = 'MR'
      OnClick = KeyClick
    end
    object MemoryStoreBtn: TSpeedButton
      Left = 108
      Top = 2
      Width = 46
      Height = 28
      Caption = 'MS'
      OnClick = KeyClick
    end
    object MemoryAddBtn: TSpeedButton
      Left = 158
      Top = 2
      Width = 46
      Height = 28
      Caption = 'M+'
      OnClick = KeyClick
    end
  end
  object KeysPanel: TPanel
    Left = 0
    Top = 78
    Width = 212
    Height = 168
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 2
    object BackspaceBtn: TSpeedButton
      Left = 8
      Top = 4
      Width = 62
      Height = 28
      Caption = 'Backspace'
      OnClick = KeyClick
    end
    object ClearEntryBtn: TSpeedButton
      Left = 75
      Top = 4
      Width = 62
      Height = 28
      Caption = 'CE'
      OnClick = KeyClick
    end
    object ClearBtn: TSpeedButton
      Left = 142
      Top = 4
      Width = 62
      Height = 28
      Caption = 'C'
      OnClick = KeyClick
    end
    object Digit7Btn: TSpeedButton
      Left = 8
      Top = 36
      Width = 36
      Height = 28
      Caption = '7'
      OnClick = KeyClick
    end
    object Digit8Btn: TSpeedButton
      Left = 48
      Top = 36
      Width = 36
      Height = 28
      Caption = '8'
      OnClick = KeyClick
    end
    object Digit9Btn: TSpeedButton
      Left = 88
      Top = 36
      Width = 36
      Height = 28
      Caption = '9'
      OnClick = KeyClick
    end
    object DivideBtn: TSpeedButton
      Left = 128
      Top = 36
      Width = 36
      Height = 28
      Caption = #247
      OnClick = KeyClick
    end
    object PercentBtn: TSpeedButton
      Left = 168
      Top = 36
      Width = 36
      Height = 28
      Caption = '%'
      OnClick = KeyClick
    end
    object Digit4Btn: TSpeedButton
      Left = 8
      Top = 68
      Width = 36
      Height = 28
      Caption = '4'
      OnClick = KeyClick
    end
    object Digit5Btn: TSpeedButton
      Left = 48
      Top = 68
      Width = 36
      Height = 28
      Caption = '5'
      OnClick = KeyClick
    end
    object Digit6Btn: TSpeedButton
      Left = 88
      Top = 68
      Width = 36
      Height = 28
      Caption = '6'
      OnClick = KeyClick
    end
    object MultiplyBtn: TSpeedButton
      Left = 128
      Top = 68
      Width = 36
      Height = 28
      Caption = #215
      OnClick = KeyClick
    end
    object NegateBtn: TSpeedButton
      Left = 168
      Top = 68
      Width = 36
      Height = 28
      Caption = #177
      OnClick = KeyClick
    end
    object Digit1Btn: TSpeedButton
      Left = 8
      Top = 100
      Width = 36
      Height = 28
      Caption = '1'
      OnClick = KeyClick
    end
    object Digit2Btn: TSpeedButton
      Left = 48
      Top = 100
      Width = 36
      Height = 28
      Caption = '2'
      OnClick = KeyClick
    end
    object Digit3Btn: TSpeedButton
      Left = 88
      Top = 100
      Width = 36
      Height = 28
      Caption = '3'
      OnClick = KeyClick
    end
    object SubtractBtn: TSpeedButton
      Left = 128
      Top = 100
      Width = 36
      Height = 28
      Caption = '-'
      OnClick = KeyClick
    end
    object Digit0Btn: TSpeedButton
      Left = 8
      Top = 132
      Width = 76
      Height = 28
      Caption = '0'
      OnClick = KeyClick
    end
    object PointBtn: TSpeedButton
      Left = 88
      Top = 132
      Width = 36
      Height = 28
      Caption = '.'
      OnClick = KeyClick
    end
    object AddBtn: TSpeedButton
      Left = 128
      Top = 132
      Width = 36
      Height = 28
      Caption = '+'
      OnClick = KeyClick
    end
    object EqualsBtn: TSpeedButton
      Left = 168
      Top = 100
      Width = 36
      Height = 60
      Caption = '='
      OnClick = KeyClick
    end
  end
  object ButtonPanel: TPanel
    Left = 0
    Top = 246
    Width = 212
    Height = 40
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 3
    object OKBtn: TBitBtn
      Left = 33
      Top = 8
      Width = 70
      Height = 25
      TabOrder = 0
      Kind = bkOK
    end
    object CancelBtn: TBitBtn
      Left = 109
      Top = 8
      Width = 70
      Height = 25
      TabOrder = 1
      Kind = bkCancel
    end
  end
end
