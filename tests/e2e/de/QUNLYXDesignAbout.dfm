object DesAboutForm: TDesAboutForm
  Left = 200
  Top = 108
  BorderStyle = bsDialog
  Caption = #220'ber QUNLYX'
  ClientHeight = 261
  ClientWidth = 426
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  ShowHint = True
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 426
    Height = 41
    Align = alTop
    TabOrder = 0
    object QUNLYXLabel1: TQUNLYXLabel
      Left = 1
      Top = 1
      Width = 424
      Height = 39
      Align = alClient
      Color = clInfoBk
      Font.Charset = ANSI_CHARSET
      Font.Color = clInfoText
      Font.Height = -16
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentColor = False
      ParentFont = False
      Alignment = taCenter
      LabelStyle = lsSunken
      Layout = tlCenter
      WordWrap = True
      Caption = 'QUN Ostramath f'#252'r Delphi'#13#10'und C++ Builder'
    end
  end
  object PC: TPageControl
    Left = 0
    Top = 41
    Width = 426
    Height = 183
    ActivePage = AboutTS
    Align = alClient
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentFont = False
    TabOrder = 1
    object AboutTS: TTabSheet
      Caption = #220'ber'
      object QUNLYXLabel2: TQUNLYXLabel
        Left = 5
        Top = 69
        Width = 201
        Height = 16
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clHighlight
        Font.Height = -13
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsBold]
        ParentFont = False
        LabelStyle = lsSunken
        Caption = 'Copyright '#169' Vandrosk'
      end
      object Label1: TQUNLYXLabel
        Left = 3
        Top = 5
        Width = 411
        Height = 51
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clHighlight
        Font.Height = -13
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsBold]
        ParentFont = False
        AutoSize = False
        LabelStyle = lsRaised
        ShowAccelChar = False
        WordWrap = True
        Caption = 
          'QUNLYX ist eine Sammlung von Routinen & Komponenten, die Entwick' +
          'lern & ihren Anwendern die Eingabe & Bearbeitung von Daten erlei' +
          'chtern.'
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Eigenschaften'
      object QUNLYXLabel3: TQUNLYXLabel
        Left = 10
        Top = 8
        Width = 145
        Height = 13
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clHighlight
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsBold]
        ParentFont = False
        LabelStyle = lsSunken
        Caption = 'Eigenschaftseditoren f'#252'r W'#228'hrungen'
      end
      object QUNHLine1: TQUNHLine
        Left = 5
        Top = 76
        Width = 406
        Height = 2
      end
      object Label2: TLabel
        Left = 30
        Top = 99
        Width = 215
        Height = 13
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        ParentFont = False
        Caption = '('#196'nderung wirkt beim n'#228'chsten Start von Delphi)'
      end
      object ThousandsCB: TCheckBox
        Left = 10
        Top = 28
        Width = 200
        Height = 17
        Hint = 
          'Tausendertrennzeichen im Objektinspektor f'#252'r W'#228'hrungstypen anzei' +
          'gen'
        OnClick = ThousandsCBClick
        TabOrder = 0
        Caption = 'Tausendertrennzeichen anzeigen?'
      end
      object CurrSymbolCB: TCheckBox
        Left = 10
        Top = 53
        Width = 200
        Height = 17
        Hint = 
          'Lokales W'#228'hrungssymbol im Objektinspektor f'#252'r W'#228'hrungstypen anze' +
          'igen'
        OnClick = CurrSymbolCBClick
        TabOrder = 1
        Caption = 'W'#228'hrungssymbol anzeigen?'
      end
      object AllowCalcCB: TCheckBox
        Left = 10
        Top = 81
        Width = 236
        Height = 17
        Hint = 'Gleitkommatypen erhalten einen wahlweisen Rechnerdialog'
        OnClick = AllowCalcCBClick
        TabOrder = 2
        Caption = 'Rechner f'#252'r Gleitkomma-Eigenschaften erlauben?'
      end
    end
  end
  object Panel2: TPanel
    Left = 0
    Top = 224
    Width = 426
    Height = 37
    Align = alBottom
    TabOrder = 2
    object BitBtn1: TBitBtn
      Left = 270
      Top = 6
      Width = 75
      Height = 25
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsBold]
      ParentFont = False
      TabOrder = 0
      Kind = bkOK
    end
    object BitBtn2: TBitBtn
      Left = 345
      Top = 6
      Width = 75
      Height = 25
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsBold]
      ParentFont = False
      TabOrder = 1
      Caption = 'Abbrechen'
      Kind = bkCancel
    end
  end
end
